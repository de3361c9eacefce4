#include "app/HostSystemFile.h"

#include "product/SimulatedSystemPath.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Json = nlohmann::ordered_json;

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "no interface" : text;
}

// Temporary file, sync, rename: a reader (the libraries) sees the old file or the new one.
bool WriteAtomically(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp." + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0;
    for (size_t done = 0; written && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        written = n > 0;
        done += written ? static_cast<size_t>(n) : 0;
    }
    written = written && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (written && ::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
}

HostSystemFile::Result Failed(const std::string& path, const std::string& why)
{
    return {HostSystemFile::Outcome::Failed, "Cannot switch the simulated system file '" + path +
                                                 "' to host mode: " + why + "."};
}

}  // namespace

std::string HostSystemFile::Path()
{
    return SimulatedSystemPath::Get();
}

HostSystemFile::Result HostSystemFile::Take(const std::string& path, const std::vector<std::string>& interfaces)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Failed(path, std::string("it cannot be read: ") + std::strerror(errno));
    std::stringstream text;
    text << in.rdbuf();
    Json document = Json::parse(text.str(), nullptr, false);
    if (!document.is_object())
        return Failed(path, "it is no JSON object");
    if (document.contains("host") && document["host"].is_object())
        return {Outcome::AlreadyHost, "Host mode: the simulated system file '" + path +
                                          "' has a host object already; it is left as it is."};
    document["host"] = {{"adapters", true}, {"discovery", {{"interfaces", interfaces}}}};
    std::string written;
    try {
        written = document.dump(2) + "\n";
    } catch (const Json::exception& e) {
        return Failed(path, e.what());
    }
    if (!WriteAtomically(path, written))
        return Failed(path, std::string("it cannot be written: ") + std::strerror(errno));
    return {Outcome::Added, "Host mode: the simulated system file '" + path +
                                "' now takes this machine's adapters and discovers cameras through " +
                                Joined(interfaces) + "."};
}
