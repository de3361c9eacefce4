/*
 * Finds which network manager sets an adapter up by reading their state files for its kernel
 * index, under a root that tests can put in place of /. NetworkManager's file is tried first and
 * wins, systemd-networkd's comes next, and otherwise the owner has no manager. The MAC address is
 * read in every case, for a .link file's match.
 */
#include "netcheck/OwnerReader.h"

#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace {

// State files are a few hundred bytes; more is none of theirs.
constexpr size_t kLongestFile = 16384;

// The file's text; empty when it cannot be read. Never waits on a FIFO.
std::string Small(const std::string& path)
{
    // O_NONBLOCK keeps the open and the read from hanging on a FIFO placed at the path.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return "";
    std::string text(kLongestFile, '\0');
    // A single read of at most kLongestFile bytes, so a longer file is cut there.
    const ssize_t size = ::read(fd, text.data(), text.size());
    ::close(fd);
    // A failed read (-1) leaves the text empty, the same as a file that cannot be opened.
    text.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return text;
}

std::string Trimmed(const std::string& text)
{
    const char* const blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    // Blanks are removed from both ends, and a text of only blanks gives "".
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::map<std::string, std::string> OwnerReader::Keys(const std::string& text)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        // Sections and comments are recognised by the first character only, so an indented "#"
        // line that holds "=" is kept.
        if (equals == std::string::npos || line[0] == '#' || line[0] == '[')
            continue;
        // A later line with the same key replaces an earlier one; "a = b" gives key "a" and value
        // "b".
        keys[Trimmed(line.substr(0, equals))] = Trimmed(line.substr(equals + 1));
    }
    return keys;
}

InterfaceSettings::Owner OwnerReader::Of(const std::string& name, unsigned index, const std::string& root)
{
    using Manager = InterfaceSettings::Owner::Manager;
    InterfaceSettings::Owner owner;
    // Read before the manager checks, so each of the three returns carries it.
    owner.mac = Trimmed(Small(root + "/sys/class/net/" + name + "/address"));
    const std::string networkManager = root + "/run/NetworkManager/devices/" + std::to_string(index);
    auto keys = Keys(Small(networkManager));
    // operator[] inserts empty values for missing keys, so a file that lacks them, or no file at
    // all, reads as not managed.
    if (keys["managed"] == "true" && !keys["connection-uuid"].empty()) {
        owner.manager = Manager::NetworkManager;
        owner.connection = keys["connection-uuid"];
        owner.how = "NetworkManager manages it (" + networkManager + ")";
        return owner;
    }
    const std::string networkd = root + "/run/systemd/netif/links/" + std::to_string(index);
    keys = Keys(Small(networkd));
    // "configuring" is accepted as well, so an adapter that networkd is still setting up is given
    // to networkd.
    const std::string& state = keys["ADMIN_STATE"];
    if ((state == "configured" || state == "configuring") && !keys["NETWORK_FILE"].empty()) {
        owner.manager = Manager::Networkd;
        owner.networkFile = keys["NETWORK_FILE"];
        owner.how = "systemd-networkd manages it (" + networkd + ")";
        return owner;
    }
    owner.how = "neither NetworkManager nor systemd-networkd manages it";
    return owner;
}
