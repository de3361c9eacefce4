#pragma once

#include "lossaccount/HostCounters.h"

#include <string>
#include <vector>

// Reads this machine's counters for the account, once: the named adapters' drops, the UDP
// sockets of /proc/net/udp and udp6, the packet sockets, the owners of the sockets that
// matter (those that dropped, and the packet sockets), UdpRcvbufErrors, rmem_max and the
// capture filter's counters from `filter`. In a network namespace it sees the namespace's.
class HostCounterReader {
public:
    explicit HostCounterReader(FilterSource filter) : filter_(std::move(filter)) {}

    HostCounters Read(const std::vector<std::string>& interfaces) const;

private:
    FilterSource filter_;
};
