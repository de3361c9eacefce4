#pragma once

#include <string>

// Keeps changes of the capture filter (install, remove, enable, disable, the service's
// restore) from running at once: an exclusive flock on a file beside the record, held for
// the lifetime of this object.
class FilterLock {
public:
    // Waits for the lock, or with `wait` false takes it only when it is free.
    FilterLock(const std::string& stateFile, bool wait);
    ~FilterLock();
    FilterLock(const FilterLock&) = delete;
    FilterLock& operator=(const FilterLock&) = delete;

    bool held() const { return held_; }
    // Why it is not held: empty when another holds it (and `wait` was false).
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    bool held_ = false;
    std::string problem_;
};
