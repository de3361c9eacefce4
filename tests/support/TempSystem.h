#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// A temporary simulated system for one test: its own folder, QVSIM_SYSTEM and QVSIM_TRACE
// pointing into it for the test's lifetime, and the trace readable as lines.
class TempSystem {
public:
    // Starts from the built-in demo system unless a document is given.
    TempSystem();
    explicit TempSystem(const nlohmann::ordered_json& document);
    ~TempSystem();
    TempSystem(const TempSystem&) = delete;
    TempSystem& operator=(const TempSystem&) = delete;

    const std::string& folder() const { return folder_; }
    std::string systemPath() const { return folder_ + "/system.json"; }
    std::string tracePath() const { return folder_ + "/trace.txt"; }

    nlohmann::ordered_json Read() const;
    void Write(const nlohmann::ordered_json& document) const;
    std::string ReadText() const;

    std::vector<std::string> Trace() const;
    // Trace lines that begin with the function name.
    std::vector<std::string> TraceOf(const std::string& function) const;
    void ClearTrace() const;

    // Creates a file (and its folders) below the temporary folder; answers its path.
    std::string MakeFile(const std::string& relativePath, const std::string& content = "") const;

private:
    std::string folder_;
};
