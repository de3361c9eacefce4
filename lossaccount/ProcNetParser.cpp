/*
 * Turns the text of /proc's UDP, packet and SNMP tables, and of descriptor links, into sockets,
 * inodes and counters. ForEachLine cuts the text at each newline and splits each line into views
 * of its blank-separated fields, reusing one vector for every line. Each parser then checks the
 * field count and shape before reading numbers with Number, which accepts a field only when all of
 * it parses and fits the type.
 */
#include "lossaccount/ProcNetParser.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// The fields of a /proc/net/udp line: "sl:" local remote st tx:rx tr:when retrnsmt uid
// timeout inode ref pointer drops.
constexpr size_t kUdpFields = 13;
// Zero-based indices into the fields: the local address is the second field, the inode the tenth
// and the drops the thirteenth.
constexpr size_t kUdpLocal = 1;
constexpr size_t kUdpInode = 9;
constexpr size_t kUdpDrops = 12;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The blank-separated fields of a line, as views into the text: a table of thousands of
// sockets is read every second by a --watch.
void Fields(std::string_view line, std::vector<std::string_view>& fields)
{
    // Clears first, so the caller's vector can be reused line after line without old fields. Runs
    // of blanks yield no empty field.
    fields.clear();
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        const size_t start = at;
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
        // True only when a non-blank run was found, so trailing blanks add nothing.
        if (at > start)
            fields.push_back(line.substr(start, at - start));
    }
}

template <typename T>
std::optional<T> Number(std::string_view text, int base = 10)
{
    T value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value, base);
    // A field is refused when it is empty, out of range for T, or has characters left over. In
    // base 10, "1f" stops at 'f', so `at` is not `end`. In base 16, from_chars takes no "0x"
    // prefix.
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

template <typename Each>
void ForEachLine(std::string_view text, Each each)
{
    std::vector<std::string_view> fields;
    // Room for a few more fields than a UDP line has, so the vector need not grow for ordinary
    // lines.
    fields.reserve(kUdpFields + 4);
    while (!text.empty()) {
        // find gives npos on a last line without a newline, and min clamps it to the text's size,
        // so that line is still handed on.
        const size_t end = std::min(text.find('\n'), text.size());
        Fields(text.substr(0, end), fields);
        each(fields);
        // Also skips the newline. On the final line, end + 1 passes the size, the clamp empties
        // the text and the loop ends. An empty line between two newlines still calls `each` with
        // no fields.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

}  // namespace

namespace ProcNetParser {

std::vector<UdpSocket> Udp(const std::string& text)
{
    std::vector<UdpSocket> sockets;
    ForEachLine(text, [&](const std::vector<std::string_view>& fields) {
        // A line is a socket only with exactly 13 fields and a first field ending in ':' (such as
        // "0:"). This turns away the heading and anything malformed.
        if (fields.size() != kUdpFields || fields[0].empty() || fields[0].back() != ':')
            return;
        const std::string_view local = fields[kUdpLocal];
        const size_t colon = local.find(':');
        if (colon == std::string_view::npos)
            return;
        // The port is hex after the address's colon: "0100007F:C350" gives 0xC350 = 50000. A value
        // above 0xFFFF does not fit uint16_t, so the line is dropped.
        const auto port = Number<uint16_t>(local.substr(colon + 1), 16);
        const auto inode = Number<uint64_t>(fields[kUdpInode]);
        const auto drops = Number<uint64_t>(fields[kUdpDrops]);
        // All three must parse, or the line is left out rather than half kept.
        if (port && inode && drops)
            sockets.push_back({*port, *inode, *drops});
    });
    return sockets;
}

std::set<uint64_t> PacketInodes(const std::string& text)
{
    std::set<uint64_t> inodes;
    ForEachLine(text, [&](const std::vector<std::string_view>& fields) {
        if (fields.empty())
            return;
        // A line whose last field is not a decimal number, such as a heading, adds nothing. The
        // set merges duplicate inodes.
        if (const auto inode = Number<uint64_t>(fields.back()))
            inodes.insert(*inode);
    });
    return inodes;
}

std::optional<uint64_t> UdpRcvbufErrors(const std::string& text)
{
    std::vector<std::string_view> names;
    std::optional<uint64_t> found;
    ForEachLine(text, [&](const std::vector<std::string_view>& fields) {
        if (fields.empty() || fields[0] != "Udp:")
            return;
        // The first "Udp:" line is taken as the names and every later one as values. A later
        // values line overwrites an earlier find.
        if (names.empty()) {
            names = fields;
            return;
        }
        // Columns beyond either line's length are ignored. Index 0 is the "Udp:" label itself.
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
    // Needs at least one character between "socket:[" and "]". "socket:[]" has size 9, the
    // prefix's 8 plus 1, and is refused; "socket:[12345]" yields 12345.
    if (link.size() <= prefix.size() + 1 || link.compare(0, prefix.size(), prefix) != 0 || link.back() != ']')
        return std::nullopt;
    return Number<uint64_t>(link.substr(prefix.size(), link.size() - prefix.size() - 1));
}

}  // namespace ProcNetParser
