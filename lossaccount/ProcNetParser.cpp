#include "lossaccount/ProcNetParser.h"

#include <charconv>
#include <sstream>

namespace {

// The fields of a /proc/net/udp line: "sl:" local remote st tx:rx tr:when retrnsmt uid
// timeout inode ref pointer drops.
constexpr size_t kUdpFields = 13;
constexpr size_t kUdpLocal = 1;
constexpr size_t kUdpInode = 9;
constexpr size_t kUdpDrops = 12;

std::vector<std::string> Fields(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;)
        fields.push_back(field);
    return fields;
}

template <typename T>
std::optional<T> Number(const std::string& text, int base = 10)
{
    T value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

template <typename Each>
void ForEachLine(const std::string& text, Each each)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        each(Fields(line));
}

}  // namespace

namespace ProcNetParser {

std::vector<UdpSocket> Udp(const std::string& text)
{
    std::vector<UdpSocket> sockets;
    ForEachLine(text, [&](const std::vector<std::string>& fields) {
        if (fields.size() != kUdpFields || fields[0].empty() || fields[0].back() != ':')
            return;
        const std::string& local = fields[kUdpLocal];
        const size_t colon = local.find(':');
        if (colon == std::string::npos)
            return;
        const auto port = Number<uint16_t>(local.substr(colon + 1), 16);
        const auto inode = Number<uint64_t>(fields[kUdpInode]);
        const auto drops = Number<uint64_t>(fields[kUdpDrops]);
        if (port && inode && drops)
            sockets.push_back({*port, *inode, *drops});
    });
    return sockets;
}

std::set<uint64_t> PacketInodes(const std::string& text)
{
    std::set<uint64_t> inodes;
    ForEachLine(text, [&](const std::vector<std::string>& fields) {
        if (fields.empty())
            return;
        if (const auto inode = Number<uint64_t>(fields.back()))
            inodes.insert(*inode);
    });
    return inodes;
}

std::optional<uint64_t> UdpRcvbufErrors(const std::string& text)
{
    std::vector<std::string> names;
    std::optional<uint64_t> found;
    ForEachLine(text, [&](const std::vector<std::string>& fields) {
        if (fields.empty() || fields[0] != "Udp:")
            return;
        if (names.empty()) {
            names = fields;
            return;
        }
        for (size_t i = 1; i < fields.size() && i < names.size(); ++i) {
            if (names[i] == "RcvbufErrors")
                found = Number<uint64_t>(fields[i]);
        }
    });
    return found;
}

std::optional<uint64_t> SocketInode(const std::string& link)
{
    const std::string prefix = "socket:[";
    if (link.size() <= prefix.size() + 1 || link.compare(0, prefix.size(), prefix) != 0 || link.back() != ']')
        return std::nullopt;
    return Number<uint64_t>(link.substr(prefix.size(), link.size() - prefix.size() - 1));
}

}  // namespace ProcNetParser
