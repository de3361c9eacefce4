#pragma once

#include "xdpfilter/StreamCounters.h"

#include <string>

// The snapshot the filter's service publishes for users without the privileges to read
// the kernel's maps (kestrine-filter serve, every second): read from its file, with each
// adapter's attachment checked against the XDP program id rtnetlink reports now, so that
// an adapter the filter left since is not shown attached.
class PublishedSnapshot {
public:
    // A file older than this is a service that no longer runs.
    static constexpr int kStaleSeconds = 5;

    // False with `problem` when the file cannot be read or is no snapshot. A stale file
    // still fills `snapshot` but returns false and says since when it is stale.
    static bool Read(const std::string& path, FilterSnapshot& snapshot, std::string& problem);
    // Writes it atomically (mode 0644), for everyone to read.
    static bool Write(const std::string& path, const FilterSnapshot& snapshot, std::string& problem);
};
