#pragma once

#include <string>

#include <sys/types.h>

// A child process that takes the file's lock, then stops itself or holds the lock for
// `holdMs` and ends. The destructor ends it in any case.
class LockTaker {
public:
    LockTaker(const std::string& path, bool stop, int holdMs);
    ~LockTaker();
    LockTaker(const LockTaker&) = delete;
    LockTaker& operator=(const LockTaker&) = delete;

    bool locked() const { return locked_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};
