#pragma once

#include "lossaccount/HostCounters.h"

#include <string>

// An adapter's receive drop counters: rx_dropped, rx_missed_errors and rx_fifo_errors of
// /sys/class/net/IF/statistics, and the driver's own counters of dropped or missed packets
// (ethtool -S, through the ethtool ioctl). A driver without statistics (veth has none of
// drops by the ring) gives none of its own; that is no problem.
namespace AdapterDropReader {

AdapterDrops Of(const std::string& interface);

// Every statistic of the interface's driver (ethtool -S), by name in the driver's order;
// none when it has none or they cannot be read.
std::vector<std::pair<std::string, uint64_t>> DriverStatistics(const std::string& interface);

// Whether a driver's counter name tells of received packets dropped or missed: it names a
// drop, a miss, a FIFO overrun, a lack of buffers or a discard, and not transmission.
bool IsReceiveDropCounter(const std::string& name);

}  // namespace AdapterDropReader
