#pragma once

#include <string>

#include <sys/types.h>

// Who holds the flock of a file, as /proc/locks tells it: the process that took the lock
// (its pid and, from /proc/PID/comm, its name), so that a change that cannot get the lock
// can say whom it waited for. A lock another process inherited keeps the pid of the one
// that took it.
class LockHolder {
public:
    // "process 1234 (name)", "process 1234" when its name cannot be read, or "another
    // process" when no flock of the file is listed. Names may hold any bytes: escape to show.
    static std::string Of(dev_t device, ino_t inode);

    // The pid of the first flock of the file in a text of /proc/locks' form, or 0.
    static long PidIn(const std::string& locks, dev_t device, ino_t inode);
};
