/*
 * Picks the source by effective user. Root reads the pins and maps in the kernel directly; anyone
 * else reads the service's published file. Either reader's problem text is passed through
 * unchanged, and the snapshot is returned in both cases.
 */
#include "xdpfilter/FilterState.h"

#include "xdpfilter/FilterPaths.h"
#include "xdpfilter/KernelSnapshot.h"
#include "xdpfilter/PublishedSnapshot.h"

#include <unistd.h>

FilterSnapshot FilterState::Read(std::string& problem)
{
    problem.clear();
    const FilterPaths paths = FilterPaths::FromEnvironment();
    FilterSnapshot snapshot;
    if (::geteuid() == 0)
        KernelSnapshot::Read(FilterPins(paths.pinRoot), snapshot, problem);
    else
        PublishedSnapshot::Read(paths.publishFile, snapshot, problem);
    return snapshot;
}
