#pragma once

#include "xdpfilter/StreamCounters.h"

#include <string>
#include <vector>

// The streams the filter knows, read from its streams map: each with the interface (by
// index) its packets came in on, or where it was learned while none has come yet.
class StreamMapReader {
public:
    struct Entry {
        unsigned ifindex = 0;
        StreamCounters counters;
    };

    // Every stream in the map open as `mapFd`; false with `problem` when it cannot be read.
    static bool Read(int mapFd, std::vector<Entry>& entries, std::string& problem);
    // The same from the map pinned at `path`.
    static bool ReadPinned(const std::string& path, std::vector<Entry>& entries, std::string& problem);
};
