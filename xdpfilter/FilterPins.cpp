/*
 * Names the pin paths under the root and manages them on the BPF file system. Prepare makes the
 * root and its links folder, mounting the file system at the default place when needed.
 * LinkedInterfaces reads the link pins back as interface indexes. Unpin removes the pins with the
 * XDP program first, so Installed(), which only tests that pin, turns false at the start of a
 * removal.
 */
#include "xdpfilter/FilterPins.h"

#include "xdpfilter/FilterPaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <linux/magic.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr const char* kDefaultBpfMount = "/sys/fs/bpf";
constexpr const char* kLinkPrefix = "xdp-";

bool OnBpfFileSystem(const std::string& path)
{
    struct statfs info {};
    // Compares the file system's type with the BPF file system's magic number.
    return ::statfs(path.c_str(), &info) == 0 && info.f_type == BPF_FS_MAGIC;
}

std::string Failure(const std::string& what, const std::string& path)
{
    // Reads errno at the moment of the call, so it must come straight after the call that failed.
    return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

bool MakeFolder(const std::string& path, std::string& problem)
{
    // An existing folder counts as success, so Prepare can run again over existing pins.
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    problem = Failure("make", path);
    return false;
}

bool RemovePath(const std::string& path, bool folder, std::string& problem)
{
    // A missing path counts as success, so Unpin also completes over a partial install or none at
    // all.
    if ((folder ? ::rmdir(path.c_str()) : ::unlink(path.c_str())) == 0 || errno == ENOENT)
        return true;
    problem = Failure("remove", path);
    return false;
}

}  // namespace

FilterPins::FilterPins(std::string root) : root_(std::move(root))
{
    // Trailing slashes are trimmed, but a lone "/" is kept: "/sys/fs/bpf/x//" becomes
    // "/sys/fs/bpf/x".
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
}

std::string FilterPins::XdpProgram() const
{
    return root_ + "/" + FilterNames::kXdpProgram;
}

std::string FilterPins::TcProgram() const
{
    return root_ + "/" + FilterNames::kTcProgram;
}

std::string FilterPins::Streams() const
{
    return root_ + "/streams";
}

std::string FilterPins::Channels() const
{
    return root_ + "/channels";
}

std::string FilterPins::LinkFolder() const
{
    return root_ + "/links";
}

std::string FilterPins::XdpLink(unsigned ifindex) const
{
    // For example, index 3 gives "<root>/links/xdp-3".
    return LinkFolder() + "/" + kLinkPrefix + std::to_string(ifindex);
}

bool FilterPins::Installed() const
{
    return ::access(XdpProgram().c_str(), F_OK) == 0;
}

std::vector<unsigned> FilterPins::LinkedInterfaces() const
{
    std::vector<unsigned> found;
    DIR* folder = ::opendir(LinkFolder().c_str());
    if (!folder)
        return found;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        // "xdp-12" gives 12 and a bare "xdp-" is skipped; a suffix that is not a number gives 0
        // from strtoul.
        if (name.rfind(kLinkPrefix, 0) == 0 && name.size() > std::strlen(kLinkPrefix))
            found.push_back(static_cast<unsigned>(std::strtoul(name.c_str() + std::strlen(kLinkPrefix), nullptr, 10)));
    }
    ::closedir(folder);
    return found;
}

bool FilterPins::Prepare(std::string& problem) const
{
    // The parent is everything before the last slash: "/sys/fs/bpf/x" gives "/sys/fs/bpf".
    const std::string parent = root_.substr(0, root_.rfind('/'));
    if (!OnBpfFileSystem(parent)) {
        if (parent != kDefaultBpfMount) {
            problem = parent + " is no BPF file system";
            return false;
        }
        // The BPF file system is mounted only at the default place, with mode 0700.
        if (::mount("bpf", kDefaultBpfMount, "bpf", 0, "mode=0700") != 0) {
            problem = Failure("mount a BPF file system on", kDefaultBpfMount);
            return false;
        }
    }
    return MakeFolder(root_, problem) && MakeFolder(LinkFolder(), problem);
}

bool FilterPins::Unpin(std::string& problem) const
{
    // Stops at the first failure; removing the links folder fails while any link pin is left in
    // it.
    return RemovePath(XdpProgram(), false, problem) && RemovePath(TcProgram(), false, problem) &&
           RemovePath(Streams(), false, problem) && RemovePath(Channels(), false, problem) &&
           RemovePath(LinkFolder(), true, problem) && RemovePath(root_, true, problem);
}
