#pragma once

#include <string>

// A world of the capture filter's own for tests: a scratch folder (readable by all, as the
// published file is for every user) with a BPF file system mounted in it, and the filter's
// pins, record and published file pointed there through the environment the filter reads
// (and a helper run as a child inherits). Undone, environment included, when destroyed.
// Needs root.
class FilterScratch {
public:
    FilterScratch();
    ~FilterScratch();
    FilterScratch(const FilterScratch&) = delete;
    FilterScratch& operator=(const FilterScratch&) = delete;

    // Empty when made; else why not.
    const std::string& problem() const { return problem_; }
    const std::string& folder() const { return folder_; }
    std::string PinRoot() const { return folder_ + "/bpf/kestrine"; }
    std::string StateFile() const { return folder_ + "/state/filter-state.json"; }
    std::string PublishFile() const { return folder_ + "/run/filter.json"; }

private:
    std::string folder_;
    bool mounted_ = false;
    std::string problem_;
};
