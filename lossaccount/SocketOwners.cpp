/*
 * Finds which processes hold given socket inodes by walking /proc's numeric entries and reading
 * each /proc/PID/fd link. Of opens /proc and calls Look for each process directory, and both share
 * one result map, so an inode claimed by one process is not claimed again by a later one. The walk
 * stops once every wanted inode has an owner. Directories are held in a unique_ptr whose deleter
 * calls closedir.
 */
#include "lossaccount/SocketOwners.h"

#include "lossaccount/ProcNetParser.h"

#include <cctype>
#include <fstream>
#include <memory>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct CloseDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, CloseDirectory>;

Directory Open(const std::string& path)
{
    // O_DIRECTORY makes a non-directory fail here. O_CLOEXEC keeps the descriptor out of any
    // program this process starts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* directory = ::fdopendir(fd);
    // fdopendir takes the descriptor only on success. On failure it is closed here and a null
    // Directory is returned.
    if (!directory)
        ::close(fd);
    return Directory(directory);
}

bool IsNumber(const char* name)
{
    // An empty name is no pid. Names such as "self" fail the digit test, so only process
    // directories pass.
    if (!*name)
        return false;
    for (; *name; ++name) {
        if (!std::isdigit(static_cast<unsigned char>(*name)))
            return false;
    }
    return true;
}

std::string Program(const std::string& pid)
{
    // Empty when comm cannot be opened, for instance when the process has ended.
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Adds the wanted sockets process `pid` holds to `found`.
void Look(const std::string& pid, const std::set<uint64_t>& wanted, std::map<uint64_t, SocketOwner>& found)
{
    const Directory fds = Open("/proc/" + pid + "/fd");
    if (!fds)
        return;
    std::string program;
    // 64 bytes hold a "socket:[N]" text. A link that fills the whole buffer may be cut short, so
    // it is skipped.
    char link[64];
    while (const dirent* entry = ::readdir(fds.get())) {
        const ssize_t size = ::readlinkat(::dirfd(fds.get()), entry->d_name, link, sizeof link);
        // readlinkat writes no terminating zero, so the returned length is used. Entries such as
        // "." and "..", which are no links, fail and are skipped.
        if (size <= 0 || static_cast<size_t>(size) >= sizeof link)
            continue;
        const auto inode = ProcNetParser::SocketInode(std::string(link, static_cast<size_t>(size)));
        if (!inode || !wanted.count(*inode) || found.count(*inode))
            continue;
        // comm is read at most once per process, and only once it holds a wanted socket.
        if (program.empty())
            program = Program(pid);
        found[*inode] = {std::stoi(pid), program};
    }
}

}  // namespace

namespace SocketOwners {

std::map<uint64_t, SocketOwner> Of(const std::set<uint64_t>& inodes)
{
    std::map<uint64_t, SocketOwner> found;
    if (inodes.empty())
        return found;
    const Directory proc = Open("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = ::readdir(proc.get())) {
        if (IsNumber(entry->d_name))
            Look(entry->d_name, inodes, found);
        // Look adds only wanted inodes, so equal sizes mean every one is found. Checking after
        // each process avoids opening further directories.
        if (found.size() == inodes.size())
            break;
    }
    return found;
}

}  // namespace SocketOwners
