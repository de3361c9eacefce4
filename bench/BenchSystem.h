#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// A simulated system of the benchmark's own, in a temporary folder: the stand-in libraries
// work on it while it is the current one. Its call trace is kept beside it and written
// only while recording.
class BenchSystem {
public:
    explicit BenchSystem(const nlohmann::ordered_json& document);
    ~BenchSystem();
    BenchSystem(const BenchSystem&) = delete;
    BenchSystem& operator=(const BenchSystem&) = delete;

    // The built-in demo system the program starts on.
    static nlohmann::ordered_json Demo();
    // The driver installed, `adapters` adapters with every eighth one's filter disabled,
    // and `devices` devices spread evenly over them, one adapter each.
    static nlohmann::ordered_json Synthetic(int adapters, int devices);

    const nlohmann::ordered_json& document() const { return document_; }
    // A file beside the system's, for the benchmark's own use.
    std::string FilePath(const std::string& name) const { return folder_ + "/" + name; }

    // Points the stand-in libraries at this system.
    void MakeCurrent() const;
    // The trace lines of the library calls `work` makes; tracing is off again afterwards.
    template <class Work>
    std::vector<std::string> Record(Work work) const
    {
        StartTrace();
        work();
        return StopTrace();
    }

private:
    void StartTrace() const;
    std::vector<std::string> StopTrace() const;
    std::string systemPath() const { return folder_ + "/system.json"; }
    std::string tracePath() const { return folder_ + "/trace.txt"; }

    nlohmann::ordered_json document_;
    std::string folder_;
};
