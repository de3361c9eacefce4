#pragma once

#include "xdpfilter/StreamCounters.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// What this machine counts of received packets at one moment, as read: the adapters' drop
// counters, the UDP sockets' drops, who owns which socket, and the capture filter's
// per-stream counters. The account judges two of these; nothing here is judged yet.

// One adapter's receive drop counters: the kernel's (sysfs statistics) and those of its
// driver that name a drop (ethtool -S).
struct AdapterDrops {
    std::string interface;
    uint64_t rxDropped = 0;
    uint64_t rxMissedErrors = 0;
    uint64_t rxFifoErrors = 0;
    std::vector<std::pair<std::string, uint64_t>> driver;  // in the driver's order
    std::string problem;                                   // why the kernel's could not be read
};

// A UDP socket of this network namespace (/proc/net/udp or udp6).
struct UdpSocket {
    uint16_t port = 0;  // the local port it is bound to
    uint64_t inode = 0;
    uint64_t drops = 0;
};

// The process that holds a socket open, where /proc lets it be seen.
struct SocketOwner {
    int pid = 0;
    std::string program;  // its command name (/proc/PID/comm)
};

struct HostCounters {
    std::vector<AdapterDrops> adapters;
    std::vector<UdpSocket> udp;
    std::set<uint64_t> packetSockets;          // inodes of packet sockets (/proc/net/packet)
    std::map<uint64_t, SocketOwner> owners;    // by socket inode
    std::optional<uint64_t> udpRcvbufErrors;   // the machine's, for context only
    std::optional<long> rmemMax;
    std::optional<FilterSnapshot> filter;      // none when it could not be read
    std::string filterProblem;                 // why not
};

// Where the capture filter's counters come from: the filter's own reader on the machine, or
// made-up snapshots in tests. Gives none, with the reason in `problem`, when they cannot be
// read.
using FilterSource = std::function<std::optional<FilterSnapshot>(std::string& problem)>;
