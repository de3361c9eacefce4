#include "sysfile/SystemFile.h"

#include "sysfile/LockHolder.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const int kMaxLinks = 40;      // as the kernel's own limit on links in one lookup
const int kMaxReopens = 1000;  // writers replacing the file while this one waits for it

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p: the per-user state folder may not exist yet on a new account.
bool MakeFolders(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) || (errno = ENOTDIR, false);
    if (errno != ENOENT || !MakeFolders(FolderOf(folder)))
        return false;
    return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

// The path with the symbolic links of its last part followed; the folders' links are
// followed by the kernel at each use, which puts the temporary file beside the target too.
std::string Target(std::string path)
{
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
        if (length < 0 || static_cast<size_t>(length) >= sizeof link)
            return path;  // no link (or an unreadable one): opening it tells what is wrong
        const std::string to(link, static_cast<size_t>(length));
        path = to.front() == '/' || path.find('/') == std::string::npos ? to : FolderOf(path) + "/" + to;
    }
    return path;  // a loop: opening it fails with ELOOP
}

const char* KindOf(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a FIFO";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    default: return "not a file";
    }
}

bool WriteAll(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool Same(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

enum class Locking { Locked, Replaced, Held, Failed };

// Takes the writers' lock of `fd`, opened as the file `st` at `path`. Stops when a writer
// replaced the file meanwhile (its lock no longer guards the path: the caller opens the new
// one), and when the lock stayed held for kLockWait with no writer finishing, as by a
// stopped or hung holder. Polled, because a blocking flock() cannot be given a time limit.
Locking Lock(int fd, const std::string& path, const struct stat& st)
{
    const auto until = std::chrono::steady_clock::now() + SystemFile::kLockWait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return Locking::Locked;
        if (errno != EINTR && errno != EWOULDBLOCK)
            return Locking::Failed;
        struct stat now {};
        if (::stat(path.c_str(), &now) == 0 && !Same(now, st))
            return Locking::Replaced;
        if (std::chrono::steady_clock::now() >= until)
            return Locking::Held;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

SystemFile::Stamp StampOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool operator<(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

}  // namespace

bool SystemFile::Stamp::operator==(const Stamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

bool SystemFile::Stamp::settled(const timespec& now) const
{
    // The file system stamps a change with its clock's coarse tick (a few milliseconds), or
    // with whole seconds where its stamps carry no nanoseconds. The status change time is
    // set by every change and cannot be set back by a writer, the modification time can.
    const bool wholeSeconds = modified.tv_nsec == 0 && changed.tv_nsec == 0;
    const long windowNs = wholeSeconds ? 3'000'000'000L : 50'000'000L;
    timespec latest = changed < modified ? modified : changed;
    latest.tv_sec += windowNs / 1'000'000'000L;
    latest.tv_nsec += windowNs % 1'000'000'000L;
    if (latest.tv_nsec >= 1'000'000'000L) {
        latest.tv_sec += 1;
        latest.tv_nsec -= 1'000'000'000L;
    }
    return latest < now;
}

SystemFile::SystemFile(std::string path) : target_(Target(std::move(path))) {}

SystemFile::~SystemFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool SystemFile::fail(const std::string& what, int error)
{
    problem_ = what + (error ? std::string(": ") + std::strerror(error) : std::string());
    return false;
}

bool SystemFile::missing() const
{
    struct stat st {};
    return ::stat(target_.c_str(), &st) != 0 && errno == ENOENT;
}

bool SystemFile::peek(Stamp& stamp) const
{
    struct stat st {};
    if (::stat(target_.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = StampOf(st);
    return true;
}

bool SystemFile::checkKind(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return fail(std::string("is ") + KindOf(st.st_mode) + ", not a regular file", 0);
    if (st.st_size > kMaxSize) {
        return fail("is larger than " + std::to_string(kMaxSize >> 20) + " MiB (" + std::to_string(st.st_size) +
                        " bytes)",
                    0);
    }
    return true;
}

bool SystemFile::open(bool lock)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    locked_ = false;
    for (int attempt = 0; attempt < kMaxReopens; ++attempt) {
        struct stat st {};
        if (::stat(target_.c_str(), &st) != 0)
            return fail("cannot be read", errno);
        if (!checkKind(st))
            return false;
        // Not blocking: what passed the check may have been swapped for a FIFO since.
        fd_ = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            return fail("cannot be read", errno);
        if (::fstat(fd_, &st) != 0)
            return fail("cannot be read", errno);
        if (!checkKind(st))
            return false;
        const Locking locking = lock ? Lock(fd_, target_, st) : Locking::Locked;
        if (locking == Locking::Held)
            return fail(lockedText(st), 0);
        if (locking == Locking::Failed)
            return fail("cannot be locked", errno);
        struct stat now {};
        if (!lock || (locking == Locking::Locked && ::stat(target_.c_str(), &now) == 0 && Same(now, st) &&
                      ::fstat(fd_, &st) == 0)) {
            locked_ = lock;
            stamp_ = StampOf(st);
            return true;
        }
        ::close(fd_);  // replaced by another writer while this one waited: lock the new file
        fd_ = -1;
    }
    return fail("cannot be locked: other processes keep replacing it", 0);
}

bool SystemFile::read(std::string& text)
{
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail("cannot be read", errno);
        if (n == 0)
            return true;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > static_cast<size_t>(kMaxSize))  // grown since it was checked
            return fail("is larger than " + std::to_string(kMaxSize >> 20) + " MiB", 0);
    }
}

std::string SystemFile::lockedText(const struct stat& st)
{
    return "is kept locked by " + LockHolder::Of(st.st_dev, st.st_ino) + " for more than " +
           std::to_string(kLockWait.count()) + " seconds, so it was not changed (a program that holds it may be "
           "stopped or hung)";
}

bool SystemFile::checkWritable(const struct stat& st)
{
    // The mode of a file on a read-only mount tells nothing about why it cannot be written.
    struct statvfs fs {};
    const bool writable = ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) == 0;
    const int accessError = writable ? 0 : errno;
    if ((::fstatvfs(fd_, &fs) == 0 && (fs.f_flag & ST_RDONLY)) || accessError == EROFS)
        return fail("is on a read-only file system", 0);
    // A file without any write permission is meant to stay as it is, even for root, who
    // could write it anyway.
    if ((st.st_mode & 0222) == 0 || !writable) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return fail(std::string("is not writable (mode ") + mode + ")", 0);
    }
    return true;
}

// A new file of its own beside the target: mkstemp creates it exclusively, so a name planted
// there (a link to another file, say) is never written through. Answers the open descriptor
// with the text written and synced, or -1.
int SystemFile::writeTemporary(const std::string& text, const struct stat* keep, std::string& temporary)
{
    temporary = target_ + ".tmp.XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        fail("cannot be written", errno);
        return -1;
    }
    // The owner first: changing it clears the set-id bits of the mode.
    const bool owned = !keep || (keep->st_uid == ::geteuid() && keep->st_gid == ::getegid()) ||
                       ::fchown(fd, keep->st_uid, keep->st_gid) == 0;
    const bool written = owned && ::fchmod(fd, keep ? keep->st_mode & 07777 : 0644) == 0 && WriteAll(fd, text) &&
                         ::fsync(fd) == 0;
    if (!written) {
        fail(owned ? "cannot be written" : "cannot be written with its owner kept", errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return -1;
    }
    return fd;
}

bool SystemFile::replace(const std::string& text)
{
    if (!locked_ && !missing() && !open(true))
        return false;
    struct stat st {};
    const bool exists = fd_ >= 0 && ::fstat(fd_, &st) == 0;
    if (exists && !checkWritable(st))
        return false;
    std::string temporary;
    const int fd = writeTemporary(text, exists ? &st : nullptr, temporary);
    if (fd < 0)
        return false;
    ::close(fd);
    if (::rename(temporary.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return fail("cannot be written", error);
    }
    syncFolder();
    return true;
}

bool SystemFile::create(const std::string& text)
{
    if (!MakeFolders(FolderOf(target_)))
        return fail("cannot be created", errno);
    std::string temporary;
    const int fd = writeTemporary(text, nullptr, temporary);
    if (fd < 0)
        return false;
    ::close(fd);
    // link() never replaces: a file another process created meanwhile stays.
    const bool linked = ::link(temporary.c_str(), target_.c_str()) == 0 || errno == EEXIST;
    const int error = errno;
    ::unlink(temporary.c_str());
    if (!linked)
        return fail("cannot be created", error);
    syncFolder();
    return true;
}

// Makes the rename itself survive a crash. Best effort: the new file is in place already,
// and some file systems cannot sync a folder.
void SystemFile::syncFolder() const
{
    const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}
