#pragma once

#include "xdpfilter/StreamCounters.h"

#include <string>
#include <vector>

// `kestrine-filter status` for people: whether the filter is installed, a row per adapter
// (the XDP program attached, and whether it is the filter), then a row per stream with its
// counters.
class StatusReport {
public:
    // The adapters named in `only`, or all of them when it is empty.
    static std::string Table(const FilterSnapshot& snapshot, const std::vector<std::string>& only);
    // The same selection as a snapshot, for --json.
    static FilterSnapshot Select(const FilterSnapshot& snapshot, const std::vector<std::string>& only);
};
