#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// FORCEIP_CMD, which gives the camera with a MAC address a new IP configuration until it
// restarts, and its acknowledgement FORCEIP_ACK. The command's payload (0x38 bytes):
//   0x02 MAC (2 + 4 bytes)   0x14 static IP   0x24 subnet mask   0x34 default gateway
// everything else reserved (zero); all big-endian. The acknowledgement is a bare header:
// status, answer 0x0005, length 0, ack_id.
struct GvcpForceIp {
    static constexpr size_t kPayloadSize = 0x38;

    std::array<uint8_t, 6> mac{};
    uint32_t ip = 0;  // host byte order
    uint32_t subnetMask = 0;
    uint32_t gateway = 0;

    // The whole command datagram, asking for an acknowledgement.
    std::vector<uint8_t> Command(uint16_t requestId) const;

    // The command in a datagram (as a camera reads it), with its req_id: key 0x42, command
    // 0x0004, a length of at least 0x38 that the datagram holds. Anything else is none.
    static std::optional<GvcpForceIp> ParseCommand(const uint8_t* data, size_t size, uint16_t& requestId);

    // The acknowledgement a camera sends.
    static std::array<uint8_t, 8> Ack(uint16_t status, uint16_t ackId);

    // The status of the acknowledgement in a datagram, when it is one: exactly 8 bytes,
    // answer FORCEIP_ACK, length 0, ack_id `requestId`. Anything else (short, longer, another
    // answer, an answer to another request) is none.
    static std::optional<uint16_t> ParseAck(const uint8_t* data, size_t size, uint16_t requestId);
};
