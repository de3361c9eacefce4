/*
 * Writes a file's new text through a hidden temporary sibling. Replace creates it with mkostemp
 * from a pattern built on Folder, fills it with WriteAll, syncs and closes it, renames it over the
 * target and then syncs the folder. Failed turns the errno of the step that just failed into a
 * message, so it must be called before any other call can change errno.
 */
#include "cli/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Failed(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// Folder("cam.prom") is ".", Folder("/x") is "/", and Folder("d/x.prom") is "d".
std::string Folder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& text)
{
    // write may take only part of the text, so the loop resumes from done. A call cut short by a
    // signal is retried, and a write of zero bytes counts as failure so the loop cannot spin.
    for (size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

namespace AtomicFile {

std::string Replace(const std::string& path, const std::string& text)
{
    // Beginning with a dot, so that the textfile collector (which reads *.prom) never
    // takes the half-written file for one of its own.
    const std::string folder = Folder(path);
    // With no slash, rfind answers npos and npos + 1 wraps to 0, so the whole path is the base
    // name: "m.prom" gives "./.m.prom.XXXXXX".
    std::string pattern = folder + "/." + path.substr(path.rfind('/') + 1) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return Failed("cannot create a temporary file beside", path);
    const std::string temporary(name.data());
    std::string problem;
    // mkostemp makes the file readable by its owner only, hence the fchmod. The data is synced
    // before the rename so that the name never points at text not yet on disk.
    if (::fchmod(fd, 0644) != 0 || !WriteAll(fd, text) || ::fsync(fd) != 0)
        problem = Failed("cannot write", temporary);
    // Close is checked too, but its error never replaces an earlier message.
    if (::close(fd) != 0 && problem.empty())
        problem = Failed("cannot write", temporary);
    if (problem.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
        problem = Failed("cannot replace", path);
    if (!problem.empty()) {
        ::unlink(temporary.c_str());
        return problem;
    }
    // Syncing the folder is what makes the rename itself survive a crash.
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || ::fsync(directory) != 0)
        problem = Failed("cannot sync the folder of", path);
    if (directory >= 0)
        ::close(directory);
    return problem;
}

}  // namespace AtomicFile
