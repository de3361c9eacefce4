#pragma once

#include "xdpfilter/FilterPins.h"
#include "xdpfilter/StreamCounters.h"

#include <string>

// The capture filter as the kernel has it, read as root: installed when its pins are
// there; every interface, in index order, with the XDP program attached to it (ours when
// it bears the filter's name); and each stream's counters from the pinned map, under the
// interface its packets come in on.
class KernelSnapshot {
public:
    // False with `problem` when the streams map cannot be read (the rest is filled in).
    static bool Read(const FilterPins& pins, FilterSnapshot& snapshot, std::string& problem);
};
