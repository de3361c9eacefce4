/*
 * Static wrappers that pass reads to FilterState and each change to a new FilterHelper; nothing is
 * kept between calls.
 */
#include "sim/HostFilterDriver.h"

#include "xdpfilter/AtomicFile.h"
#include "xdpfilter/FilterHelper.h"
#include "xdpfilter/FilterState.h"

#include <algorithm>

FilterSnapshot HostFilterDriver::Read(std::string& problem)
{
    return FilterState::Read(problem);
}

bool HostFilterDriver::Enabled(const FilterSnapshot& snapshot, const std::string& interfaceName)
{
    // True only when some adapter matches the name and is attached; a snapshot with no adapters
    // gives false.
    return std::any_of(snapshot.adapters.begin(), snapshot.adapters.end(), [&](const AdapterFilter& adapter) {
        return adapter.interface == interfaceName && adapter.attached;
    });
}

FilterResult HostFilterDriver::Install(const std::string& mainSetupFile)
{
    // The helper gets the folder holding the main setup file, not the file's path.
    return FilterHelper().Install(AtomicFile::FolderOf(mainSetupFile));
}

FilterResult HostFilterDriver::Remove()
{
    return FilterHelper().Remove();
}

FilterResult HostFilterDriver::Configure(const std::string& interfaceName, bool enable)
{
    FilterHelper helper;
    return enable ? helper.Enable(interfaceName) : helper.Disable(interfaceName);
}
