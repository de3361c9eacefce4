#pragma once

#include "lossaccount/HostCounters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Where a stream's packets were lost over an interval, in the order a packet meets them.
enum class LossPlace {
    None,
    BeforeHost,  // missing at the filter, the adapter dropped nothing: camera, cable, switch
    Adapter,     // missing at the filter while the adapter's drop counters rose
    Socket,      // dropped by the receiving program's UDP socket
    NotLoss,     // the UDP socket overflowed, but its program reads through a packet socket
};

// One camera stream (camera, adapter, host port) over an interval, or a UDP socket that
// dropped packets of no stream the filter counts (no camera, no interface).
struct StreamLoss {
    std::string interface;
    std::optional<uint32_t> camera;  // IPv4, host byte order
    uint16_t port = 0;
    uint64_t packets = 0;
    uint64_t frames = 0;
    uint64_t packetsMissing = 0;
    uint64_t blocksMissing = 0;
    uint64_t adapterDrops = 0;  // of its adapter, kernel's and driver's counters together
    uint64_t socketDrops = 0;
    std::vector<SocketOwner> owners;  // of the sockets on its port, where seen
    bool ownerReadsPacketSocket = false;
    LossPlace place = LossPlace::None;
    std::string fix;  // empty when nothing was lost
};

// One adapter over the interval.
struct AdapterLoss {
    std::string interface;
    bool filtered = false;  // the capture filter counts its streams
    std::vector<std::pair<std::string, uint64_t>> counters;  // the kernel's three, then the driver's
    std::string note;  // why there is no per-stream account, or why counters are missing

    uint64_t Drops() const;
};

struct LossAccount {
    std::vector<AdapterLoss> adapters;
    std::vector<StreamLoss> streams;
    std::optional<uint64_t> udpRcvbufErrors;  // the machine's, for context only
    std::optional<long> rmemMax;
    std::string filterProblem;

    // The streams that lost packets (not counting a packet-socket reader's overflow).
    std::vector<const StreamLoss*> Losing() const;
};
