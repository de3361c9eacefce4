#include "tests/host/KernelFilter.h"

#include "xdpfilter/FilterControl.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

const char* const kVariables[] = {"KESTRINE_FILTER_PIN_ROOT", "KESTRINE_FILTER_STATE", "KESTRINE_FILTER_PUBLISH"};

}  // namespace

KernelFilter::KernelFilter()
{
    if (::geteuid() != 0) {
        problem_ = "host mode's driver is the kernel's capture filter, and installing it needs root (this test runs "
                   "as uid " + std::to_string(::geteuid()) + ")";
        return;
    }
    if (!Mount())
        return;
    ::setenv("KESTRINE_FILTER_PIN_ROOT", (bpffs_ + "/kestrine").c_str(), 1);
    ::setenv("KESTRINE_FILTER_STATE", (folder_ + "/filter-state.json").c_str(), 1);
    ::setenv("KESTRINE_FILTER_PUBLISH", (folder_ + "/filter.json").c_str(), 1);
    const FilterResult installed = FilterControl().Install(KESTRINE_FILTER_FOLDER);
    if (!installed.ok)
        problem_ = "the capture filter could not be installed: " + installed.text;
}

KernelFilter::~KernelFilter()
{
    if (mounted_) {
        FilterControl().Remove();
        Unmount();
    }
    for (const char* name : kVariables)
        ::unsetenv(name);
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::string KernelFilter::Enable(const std::string& interfaceName) const
{
    const FilterResult enabled = FilterControl().Enable(interfaceName);
    return enabled.ok ? "" : enabled.text;
}

bool KernelFilter::Mount()
{
    char folder[] = "/tmp/kestrine-filter-test-XXXXXX";
    if (!::mkdtemp(folder)) {
        problem_ = std::string("cannot make a folder for the filter: ") + std::strerror(errno);
        return false;
    }
    folder_ = folder;
    bpffs_ = folder_ + "/bpf";
    std::error_code error;
    std::filesystem::create_directory(bpffs_, error);
    if (error || ::mount("bpf", bpffs_.c_str(), "bpf", 0, "mode=0700") != 0) {
        problem_ = "cannot mount a BPF file system at " + bpffs_ + ": " +
                   (error ? error.message() : std::string(std::strerror(errno)));
        return false;
    }
    mounted_ = true;
    return true;
}

void KernelFilter::Unmount()
{
    ::umount2(bpffs_.c_str(), MNT_DETACH);
    mounted_ = false;
}
