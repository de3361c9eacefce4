/*
 * Creates a unique temporary folder for each test and writes the simulated system document into it
 * as indented JSON. QVSIM_SYSTEM and QVSIM_TRACE point at the folder's system and trace files
 * until destruction, when they are unset and the folder is removed. Programs started meanwhile
 * inherit these variables, so a test can change the system between steps and read back which
 * functions were called.
 */
#include "tests/support/TempSystem.h"

#include "sim/DemoSystem.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TempSystem::TempSystem() : TempSystem(nlohmann::ordered_json::parse(DemoSystem::Json())) {}

TempSystem::TempSystem(const nlohmann::ordered_json& document)
{
    std::string pattern = (fs::temp_directory_path() / "kestrine-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable copy.
    folder_ = ::mkdtemp(pattern.data());
    Write(document);
    ::setenv("QVSIM_SYSTEM", systemPath().c_str(), 1);
    ::setenv("QVSIM_TRACE", tracePath().c_str(), 1);
}

TempSystem::~TempSystem()
{
    ::unsetenv("QVSIM_SYSTEM");
    ::unsetenv("QVSIM_TRACE");
    std::error_code ignored;
    // With the error_code overload, a failed removal cannot throw from the destructor.
    fs::remove_all(folder_, ignored);
}

std::string TempSystem::ReadText() const
{
    std::ifstream in(systemPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::ordered_json TempSystem::Read() const
{
    return nlohmann::ordered_json::parse(ReadText());
}

void TempSystem::Write(const nlohmann::ordered_json& document) const
{
    std::ofstream(systemPath()) << document.dump(2);
}

std::vector<std::string> TempSystem::Trace() const
{
    std::vector<std::string> lines;
    std::ifstream in(tracePath());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> TempSystem::TraceOf(const std::string& function) const
{
    std::vector<std::string> lines;
    for (const auto& line : Trace()) {
        // A match is only possible at position 0, and the added "(" keeps a name from matching a
        // longer name that begins with it.
        if (line.rfind(function + "(", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

void TempSystem::ClearTrace() const
{
    std::error_code ignored;
    // With the file gone, Trace returns no lines because the stream fails to open.
    fs::remove(tracePath(), ignored);
}

std::string TempSystem::MakeFile(const std::string& relativePath, const std::string& content) const
{
    const fs::path path = fs::path(folder_) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
    return path.string();
}
