#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Ethernet frames crafted for the capture filter's programs: GigE Vision stream packets in
// both header forms, and GVCP register writes, inside UDP/IPv4.
namespace GvspFrames {

using Bytes = std::vector<uint8_t>;

enum Format : uint8_t { kLeader = 1, kTrailer = 2, kPayload = 3, kAllIn = 4 };

struct UdpFlow {
    uint32_t source = 0;  // IPv4, host byte order
    uint16_t sourcePort = 0;
    uint32_t destination = 0;
    uint16_t destinationPort = 0;
};

struct FrameShape {
    int vlanTags = 0;            // 802.1Q tags before the IPv4 header
    int ipOptionWords = 0;       // 4-byte words of IPv4 options
    uint16_t fragmentOffset = 0; // in 8-byte units
};

// An Ethernet frame carrying `payload` in a UDP datagram of `flow`.
Bytes UdpFrame(const UdpFlow& flow, const Bytes& payload, const FrameShape& shape = {});

// A stream packet's header (8 bytes, 16-bit block id and 24-bit packet id) followed by
// `dataBytes` bytes of image data.
Bytes StandardPacket(uint16_t block, Format format, uint32_t packet, size_t dataBytes = 32);
// The extended form (20 bytes, 64-bit block id and 32-bit packet id).
Bytes ExtendedPacket(uint64_t block, Format format, uint32_t packet, size_t dataBytes = 32);

// GVCP WRITEREG_CMD with address-value pairs; WRITEMEM_CMD of `data` at `address`.
Bytes WriteReg(const std::vector<std::pair<uint32_t, uint32_t>>& writes, uint16_t requestId = 1);
Bytes WriteMem(uint32_t address, const Bytes& data, uint16_t requestId = 1);

// An IPv4 address from its four parts, host byte order.
constexpr uint32_t Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
}

}  // namespace GvspFrames
