#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include <sys/types.h>

// What is at the simulated system file's path, read and written so that nothing else is
// harmed. Only a regular file of at most kMaxSize bytes is read: a FIFO would block the
// caller, a device could be read without end, so anything else is refused before it is
// opened (and checked again once open). Symbolic links are followed: a write replaces the
// file a link points to and leaves the link. A write keeps the file's mode and owner, goes
// to a temporary file of its own in the same folder, which is synced, renamed over the file,
// and the folder synced; a file without any write permission is not replaced.
//
// Writers serialise on an advisory lock (flock) of the file itself, held from before the
// read to after the write, so that two processes changing the file never lose each other's
// change. Readers take no lock: a write replaces the file in one rename. A writer holds the
// lock for milliseconds; one that keeps it for kLockWait is stopped or hung, and the change
// waiting for it fails, naming it, instead of freezing its caller for as long.
class SystemFile {
public:
    static constexpr off_t kMaxSize = off_t{64} << 20;
    static constexpr std::chrono::seconds kLockWait{5};

    // What identifies one version of the file without reading it.
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp& other) const;
        // Whether any later change of the file is bound to give another stamp, judged at
        // `now`: a change within the same tick of the file system's clock, in place and of
        // the same size, would keep it, so a stamp younger than that is not trusted.
        bool settled(const timespec& now) const;
    };

    // `path` as named; symbolic links are followed up to the file they lead to.
    explicit SystemFile(std::string path);
    ~SystemFile();
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    // Whether nothing is at the path (a link that leads nowhere included).
    bool missing() const;
    // The stamp of what is at the path now, without opening it; false when it cannot be told.
    bool peek(Stamp& stamp) const;

    // Opens the file for reading, after checking what it is. With `lock`, waits for the
    // writers' lock (kLockWait at most) and holds it until this object ends; a file replaced
    // while waiting is opened again. problem() says why it failed.
    bool open(bool lock);
    const Stamp& stamp() const { return stamp_; }
    bool read(std::string& text);

    // Replaces the file with `text`, as described above. Takes the writers' lock for the
    // write itself when open() did not.
    bool replace(const std::string& text);
    // Writes `text` as the file where there is none, never replacing one that appeared
    // meanwhile (which then stays as it is, and counts as success).
    bool create(const std::string& text);

    const std::string& problem() const { return problem_; }

private:
    bool fail(const std::string& what, int error);
    bool checkKind(const struct stat& st);
    bool checkWritable(const struct stat& st);
    static std::string lockedText(const struct stat& st);
    int writeTemporary(const std::string& text, const struct stat* keep, std::string& temporary);
    void syncFolder() const;

    std::string target_;
    int fd_ = -1;
    bool locked_ = false;
    Stamp stamp_;
    std::string problem_;
};
