/*
 * Builds a scratch world for the capture filter in steps. Each step that fails sets problem_ and
 * ends the constructor: the root check, the temporary folder, the BPF mount, then the three
 * environment variables. mounted_ records that the mount and the variables were set, so the
 * destructor undoes only those. It then removes the folder if one was made.
 */
#include "tests/host/FilterScratch.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

const char* const kVariables[] = {"KESTRINE_FILTER_PIN_ROOT", "KESTRINE_FILTER_STATE", "KESTRINE_FILTER_PUBLISH"};

}  // namespace

FilterScratch::FilterScratch()
{
    if (::geteuid() != 0) {
        problem_ = "the capture filter needs root (this test runs as uid " + std::to_string(::geteuid()) + ")";
        return;
    }
    char pattern[] = "/tmp/kestrine-filter-test-XXXXXX";
    if (!::mkdtemp(pattern)) {
        problem_ = std::string("cannot make a scratch folder: ") + std::strerror(errno);
        return;
    }
    folder_ = pattern;
    ::chmod(folder_.c_str(), 0755);
    const std::string bpf = folder_ + "/bpf";
    // The BPF folder and its mount are 0700, for root only, while the folder above it is 0755.
    if (::mkdir(bpf.c_str(), 0700) != 0 || ::mount("bpf", bpf.c_str(), "bpf", 0, "mode=0700") != 0) {
        problem_ = "cannot mount a BPF file system at " + bpf + ": " + std::strerror(errno);
        return;
    }
    mounted_ = true;
    ::setenv(kVariables[0], PinRoot().c_str(), 1);
    ::setenv(kVariables[1], StateFile().c_str(), 1);
    ::setenv(kVariables[2], PublishFile().c_str(), 1);
}

FilterScratch::~FilterScratch()
{
    if (mounted_) {
        ::umount2((folder_ + "/bpf").c_str(), MNT_DETACH);
        for (const char* name : kVariables)
            ::unsetenv(name);
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}
