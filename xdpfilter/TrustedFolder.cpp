/*
 * Decides whether root may load a file. The path is first resolved to its real form and must name
 * a regular file. The file and then each parent up to / must pass Trusted: owned by root, and not
 * writable by group or others unless the entry is a sticky folder. The first step that fails
 * leaves its text in problem.
 */
#include "xdpfilter/TrustedFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// stat follows links, but the path it gets has already been resolved, so each entry checked is the
// real file or folder.
bool Trusted(const std::string& path, std::string& problem)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        problem = "cannot check " + path + ": " + std::strerror(errno);
        return false;
    }
    if (info.st_uid != 0) {
        problem = path + " does not belong to root (owner uid " + std::to_string(info.st_uid) + ")";
        return false;
    }
    // In a folder with the sticky bit (/tmp) only an entry's owner may rename or remove it,
    // so others writing there cannot replace what root put in it.
    const bool sticky = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX);
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !sticky) {
        problem = path + " may be written by users other than root";
        return false;
    }
    return true;
}

}  // namespace

bool TrustedFolder::Check(const std::string& file, std::string& problem)
{
    char resolved[PATH_MAX];
    if (!::realpath(file.c_str(), resolved)) {
        problem = "cannot find " + file + ": " + std::strerror(errno);
        return false;
    }
    std::string path = resolved;
    struct stat info {};
    // A folder or device passes realpath too, so the kind is checked before any ownership.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = file + " is no regular file";
        return false;
    }
    while (true) {
        if (!Trusted(path, problem))
            return false;
        if (path == "/")
            return true;
        const size_t slash = path.rfind('/');
        // Drops the last component: "/usr/lib/x.o" becomes "/usr/lib", then "/usr", then "/" once
        // the only slash left is the first.
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
}
