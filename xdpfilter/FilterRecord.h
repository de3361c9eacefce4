#pragma once

#include <string>
#include <vector>

// What must survive a restart, which pins do not: whether the filter is installed, the
// folder it was installed from and the adapters it was enabled on (kept when it is
// removed, for the next install), in one JSON file written atomically. Only the restore
// after a restart and the next install read it; whether the filter is installed or
// enabled is always read from the kernel.
struct FilterRecord {
    bool installed = false;  // installed and not removed since: the restore loads it again
    std::string folder;
    std::vector<std::string> adapters;

    // The record in `path`; an empty one when there is none yet. False with `problem` when
    // the file cannot be read or is no record (the record is then empty).
    static bool Load(const std::string& path, FilterRecord& record, std::string& problem);
    bool Save(const std::string& path, std::string& problem) const;

    void Add(const std::string& adapter);
    // False when the adapter was not in it.
    bool Drop(const std::string& adapter);
};
