/*
 * Forks a child that opens the file read-only, takes an exclusive flock and reports "L" or "F"
 * through a pipe before stopping itself or sleeping for holdMs. The parent waits for that byte, so
 * locked() is settled when the constructor returns.
 */
#include "tests/support/LockTaker.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

LockTaker::LockTaker(const std::string& path, bool stop, int holdMs)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        if (::write(ready[1], locked ? "L" : "F", 1) != 1 || !locked)
            ::_exit(1);
        if (stop)
            ::raise(SIGSTOP);
        ::usleep(static_cast<useconds_t>(holdMs) * 1000);
        ::_exit(0);  // the lock goes with the process
    }
    char answer = 'F';
    // When the fork fails, pid_ is -1 and nothing is read, so locked_ stays false.
    locked_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'L';
    ::close(ready[0]);
    ::close(ready[1]);
}

LockTaker::~LockTaker()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}
