/*
 * Builds and reports the filter tests' namespaces. Enter checks for root, unshares network and
 * mount namespaces, makes mounts private, creates the scratch and brings lo up. It clears problem
 * only once all of these succeed. The path accessors read the same file-level scratch and return
 * empty strings while it is unset. Filter runs the built program with a half-minute limit.
 */
#include "tests/xdpfilter/FilterNamespace.h"

#include "tests/host/FilterScratch.h"
#include "tests/host/HostTestSupport.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Until Enter succeeds, this text makes every namespace-bound test skip.
std::string problem = "FilterNamespace::Enter was not called";
// Lives until the program ends, as the namespace does.
std::unique_ptr<FilterScratch> scratch;

}  // namespace

void FilterNamespace::Enter()
{
    if (::geteuid() != 0) {
        problem = "the filter needs root (this test runs as uid " + std::to_string(::geteuid()) + ")";
        return;
    }
    // Recursive private propagation keeps mounts made after this out of the host's namespace.
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        problem = std::string("cannot make network and mount namespaces: ") + std::strerror(errno);
        return;
    }
    scratch = std::make_unique<FilterScratch>();
    std::atexit([] { scratch.reset(); });
    if (!scratch->problem().empty()) {
        problem = scratch->problem();
        return;
    }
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

// Before Enter, or where it failed, the paths are empty: the tests skip then.
const std::string& FilterNamespace::Scratch()
{
    static const std::string none;
    return scratch ? scratch->folder() : none;
}

std::string FilterNamespace::PinRoot()
{
    return scratch ? scratch->PinRoot() : "";
}

std::string FilterNamespace::StateFile()
{
    return scratch ? scratch->StateFile() : "";
}

std::string FilterNamespace::PublishFile()
{
    return scratch ? scratch->PublishFile() : "";
}

std::string FilterNamespace::Program()
{
    return std::string(KESTRINE_BIN_DIR) + "/kestrine-filter";
}

HostTest::CommandResult FilterNamespace::Filter(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), Program());
    // 30000 ms is the half-minute limit.
    return HostTest::Run(arguments, 30000);
}
