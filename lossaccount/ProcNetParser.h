#pragma once

#include "lossaccount/HostCounters.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// The kernel's socket tables and protocol counters as /proc shows them. The text is taken
// as untrusted: a line that does not have the fields where the kernel puts them is skipped,
// never guessed at, and numbers that do not fit are skipped with their line.
namespace ProcNetParser {

// /proc/net/udp and /proc/net/udp6: per socket the local port (hex after the address's
// colon), the inode (10th field) and the drops (13th, the last).
std::vector<UdpSocket> Udp(const std::string& text);

// /proc/net/packet: the inode, the last field of each line.
std::set<uint64_t> PacketInodes(const std::string& text);

// /proc/net/snmp: the "RcvbufErrors" of the "Udp:" lines (a line of names, then one of
// values); none when absent.
std::optional<uint64_t> UdpRcvbufErrors(const std::string& text);

// The inode of a file descriptor's link text "socket:[12345]"; none for anything else.
std::optional<uint64_t> SocketInode(const std::string& link);

}  // namespace ProcNetParser
