#pragma once

#include "xdpfilter/FilterResult.h"
#include "xdpfilter/StreamCounters.h"

#include <optional>
#include <string>

// The capture filter driver in host mode: the kernel's XDP filter (xdpfilter/). Whether it
// is installed and where it is enabled is read from the kernel at every call, never kept in
// the system file; a change goes through the filter's privileged helper.
class HostFilterDriver {
public:
    // The filter's state now; `problem` says what could not be read.
    static FilterSnapshot Read(std::string& problem);
    // Whether the filter is attached to the interface in a snapshot.
    static bool Enabled(const FilterSnapshot& snapshot, const std::string& interfaceName);

    // Installs the filter object from the folder of the main setup file.
    static FilterResult Install(const std::string& mainSetupFile);
    static FilterResult Remove();
    static FilterResult Configure(const std::string& interfaceName, bool enable);
};
