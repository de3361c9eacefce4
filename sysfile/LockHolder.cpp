#include "sysfile/LockHolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/sysmacros.h>

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

long LockHolder::PidIn(const std::string& locks, dev_t device, ino_t inode)
{
    // "1: FLOCK  ADVISORY  WRITE 1234 08:02:5767181 0 EOF"; a waiter's line has "->" after
    // the number and is not a holder. The device is the file system's, in hexadecimal
    // major:minor, which stat() does not give on every file system (btrfs's subvolumes):
    // there the only flock of a file with that inode number is taken.
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%lu", major(device), minor(device), static_cast<unsigned long>(inode));
    const std::string sameInode = ":" + std::to_string(inode);
    long byInode = 0;
    int inodeMatches = 0;
    std::istringstream lines(locks);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, pid, id;
        if (!(fields >> number >> kind >> advisory >> access >> pid >> id) || kind != "FLOCK")
            continue;
        if (id == file)
            return std::strtol(pid.c_str(), nullptr, 10);
        if (id.size() > sameInode.size() && id.compare(id.size() - sameInode.size(), sameInode.size(), sameInode) == 0) {
            byInode = std::strtol(pid.c_str(), nullptr, 10);
            ++inodeMatches;
        }
    }
    return inodeMatches == 1 ? byInode : 0;
}

std::string LockHolder::Of(dev_t device, ino_t inode)
{
    const long pid = PidIn(Contents("/proc/locks"), device, inode);
    if (pid <= 0)
        return "another process";
    std::string name = Contents("/proc/" + std::to_string(pid) + "/comm");
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
}
