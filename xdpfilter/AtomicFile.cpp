/*
 * Writes a file by way of a temporary sibling renamed over it, and reads a bounded regular file
 * whole. Write has MakeFolders put the target's folder in place first, so that mkostemp can make
 * the temporary there on the same file system as the target. Every failure fills problem through
 * Failure, which reads errno when it is called, so each path sets or restores errno before calling
 * it.
 */
#include "xdpfilter/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string Failure(const std::string& what, const std::string& path)
{
    return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        // A write cut short by a signal is retried, and a short write carries on from where it
        // stopped.
        if (wrote < 0 && errno == EINTR)
            continue;
        // Zero bytes written for a nonempty rest counts as a failure, so the loop cannot spin.
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

}  // namespace

std::string AtomicFile::FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // For example, "/etc/k/f" gives "/etc/k", "/f" gives "/", and "f" gives ".".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool AtomicFile::MakeFolders(const std::string& folder, std::string& problem)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        errno = ENOTDIR;
        problem = Failure("use", folder);
        return false;
    }
    // The recursion ends at "/" or ".", whose FolderOf is themselves; for "a/b", "a" is made
    // first, then "a/b".
    if (folder != FolderOf(folder) && !MakeFolders(FolderOf(folder), problem))
        return false;
    // EEXIST is accepted because another process may make the folder between the stat and the
    // mkdir.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        problem = Failure("make", folder);
        return false;
    }
    return true;
}

bool AtomicFile::Write(const std::string& path, const std::string& text, unsigned mode, std::string& problem)
{
    const std::string folder = FolderOf(path);
    if (!MakeFolders(folder, problem))
        return false;
    std::string temporary = path + ".XXXXXX";
    // mkostemp creates the file exclusively with mode 0600, so fchmod sets the requested mode
    // before any text goes in.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        problem = Failure("make a temporary file beside", path);
        return false;
    }
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    // close can change errno, so the error from fchmod, write or fsync is kept for its message.
    const int error = errno;
    // close runs first in every case, so the fd is closed on each path, and the rename happens
    // only once the text is written and closed.
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        if (written)
            problem = Failure("replace", path);
        else {
            errno = error;
            problem = Failure("write", temporary);
        }
        ::unlink(temporary.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable; a failure here is not reported because
    // the new file is already in place.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

bool AtomicFile::Read(const std::string& path, size_t limit, std::string& text, std::string& problem)
{
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer; the S_ISREG check below
    // then rejects it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        const int error = errno;
        problem = Failure("read", path);
        if (fd >= 0)
            ::close(fd);
        errno = error;
        return false;
    }
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (!S_ISREG(info.st_mode) || static_cast<size_t>(info.st_size) > limit) {
        ::close(fd);
        problem = path + " is no regular file of at most " + std::to_string(limit) + " bytes";
        errno = EINVAL;
        return false;
    }
    text.assign(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    ssize_t got = 0;
    // Reads up to the size that fstat gave; a file that shrank meanwhile ends early at end of
    // file, and the text is cut to what arrived.
    while (done < text.size() && (got = ::read(fd, text.data() + done, text.size() - done)) > 0)
        done += static_cast<size_t>(got);
    ::close(fd);
    text.resize(done);
    if (got < 0) {
        problem = Failure("read", path);
        return false;
    }
    return true;
}
