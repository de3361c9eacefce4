/*
 * Takes an exclusive flock on the state file's path with ".lock" appended, creating the folders
 * and the file as needed; the lock lasts until the destructor closes the descriptor. A failure
 * before locking leaves held false with a problem set, while a busy lock under wait false leaves
 * held false with an empty problem.
 */
#include "xdpfilter/FilterLock.h"

#include "xdpfilter/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FilterLock::FilterLock(const std::string& stateFile, bool wait)
{
    const std::string path = stateFile + ".lock";
    if (!AtomicFile::MakeFolders(AtomicFile::FolderOf(path), problem_))
        return;
    // O_NOFOLLOW refuses a symbolic link at the lock's path, and O_CLOEXEC keeps the descriptor,
    // and so the lock, out of any child this process runs.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        problem_ = "cannot open the lock " + path + ": " + std::strerror(errno);
        return;
    }
    int result;
    // A wait interrupted by a signal is tried again.
    while ((result = ::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB))) != 0 && errno == EINTR) {
    }
    held_ = result == 0;
    // EWOULDBLOCK arises only without wait and leaves problem empty, which is how callers tell a
    // busy lock from an error.
    if (!held_ && errno != EWOULDBLOCK)
        problem_ = "cannot lock " + path + ": " + std::strerror(errno);
}

FilterLock::~FilterLock()
{
    // Closing the descriptor releases the flock.
    if (fd_ >= 0)
        ::close(fd_);
}
