#include "tests/xdpfilter/FilterNamespace.h"

#include "tests/host/HostTestSupport.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string problem = "FilterNamespace::Enter was not called";
std::string scratch;

void RemoveScratch()
{
    if (scratch.empty())
        return;
    ::umount2((scratch + "/bpf").c_str(), MNT_DETACH);
    HostTest::Run({"rm", "-rf", scratch});
}

}  // namespace

void FilterNamespace::Enter()
{
    if (::geteuid() != 0) {
        problem = "the filter needs root (this test runs as uid " + std::to_string(::geteuid()) + ")";
        return;
    }
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        problem = std::string("cannot make network and mount namespaces: ") + std::strerror(errno);
        return;
    }
    char pattern[] = "/tmp/kestrine-filter-test-XXXXXX";
    if (!::mkdtemp(pattern)) {
        problem = std::string("cannot make a scratch folder: ") + std::strerror(errno);
        return;
    }
    scratch = pattern;
    std::atexit(RemoveScratch);
    ::chmod(scratch.c_str(), 0755);  // the published file is for every user to read
    const std::string bpf = scratch + "/bpf";
    if (::mkdir(bpf.c_str(), 0700) != 0 || ::mount("bpf", bpf.c_str(), "bpf", 0, "mode=0700") != 0) {
        problem = std::string("cannot mount a BPF file system: ") + std::strerror(errno);
        return;
    }
    ::setenv("KESTRINE_FILTER_PIN_ROOT", PinRoot().c_str(), 1);
    ::setenv("KESTRINE_FILTER_STATE", StateFile().c_str(), 1);
    ::setenv("KESTRINE_FILTER_PUBLISH", PublishFile().c_str(), 1);
    std::string failed;
    if (!HostTest::RunStep({"ip", "link", "set", "lo", "up"}, failed)) {
        problem = failed;
        return;
    }
    problem.clear();
}

const std::string& FilterNamespace::Problem()
{
    return problem;
}

const std::string& FilterNamespace::Scratch()
{
    return scratch;
}

std::string FilterNamespace::PinRoot()
{
    return scratch + "/bpf/kestrine";
}

std::string FilterNamespace::StateFile()
{
    return scratch + "/state/filter-state.json";
}

std::string FilterNamespace::PublishFile()
{
    return scratch + "/run/filter.json";
}
