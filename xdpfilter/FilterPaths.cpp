/*
 * Builds the filter's paths from environment variables, falling back to the package's defaults. It
 * also finds the running program's folder from /proc/self/exe and the package's filter folder
 * beside it.
 */
#include "xdpfilter/FilterPaths.h"

#include <cstdlib>

#include <limits.h>
#include <unistd.h>

namespace {

std::string FromEnvironment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    // An unset or empty variable both give the fallback.
    return value && *value ? value : fallback;
}

}  // namespace

FilterPaths FilterPaths::FromEnvironment()
{
    return {::FromEnvironment("KESTRINE_FILTER_PIN_ROOT", "/sys/fs/bpf/kestrine"),
            ::FromEnvironment("KESTRINE_FILTER_STATE", "/var/lib/kestrine/filter-state.json"),
            ::FromEnvironment("KESTRINE_FILTER_PUBLISH", "/run/kestrine/filter.json")};
}

std::string FilterPaths::ProgramFolder()
{
    char path[PATH_MAX];
    // readlink writes no terminating null, so one byte of room is kept, and the string is built
    // from the returned size; a failure gives "".
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (size <= 0)
        return "";
    const std::string program(path, static_cast<size_t>(size));
    // For example, "/opt/x/bin/helper" gives "/opt/x/bin".
    return program.substr(0, program.rfind('/'));
}

std::string FilterPaths::PackageFolder()
{
    return PackageFolderOf(ProgramFolder());
}

std::string FilterPaths::PackageFolderOf(const std::string& programFolder)
{
    // For example, "/opt/x/bin" gives "/opt/x/lib/kestrine/filter"; an empty folder gives
    // "/lib/kestrine/filter".
    return programFolder.substr(0, programFolder.rfind('/')) + "/lib/kestrine/filter";
}
