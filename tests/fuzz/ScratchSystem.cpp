#include "tests/fuzz/ScratchSystem.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// TMPDIR when it is set (the fuzzing engine ends without running destructors, so the
// script that runs it gives it a folder to clear afterwards), else memory.
fs::path TemporaryRoot()
{
    std::error_code ignored;
    const char* named = std::getenv("TMPDIR");
    return !(named && *named) && fs::is_directory("/dev/shm", ignored) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

}  // namespace

ScratchSystem::ScratchSystem()
{
    std::string pattern = (TemporaryRoot() / "kestrine-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a folder from " + pattern);
    folder_ = pattern;
    path_ = folder_ + "/system.json";
    ::setenv("QVSIM_SYSTEM", path_.c_str(), 1);
    ::unsetenv("QVSIM_TRACE");
}

ScratchSystem::~ScratchSystem()
{
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string ScratchSystem::makeFile(const std::string& name) const
{
    const std::string file = folder_ + "/" + name;
    std::ofstream{file};
    return file;
}

void ScratchSystem::write(const std::string& text) const
{
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
}

std::string ScratchSystem::read() const
{
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
