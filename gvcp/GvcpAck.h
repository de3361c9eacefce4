#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// GigE Vision Control Protocol: the discovery command and its acknowledgement. Shared by
// every side that speaks the protocol (the stand-in libraries, the program's checks, the
// tests' cameras), so it includes nothing else of the project.
namespace Gvcp {

constexpr uint16_t kPort = 3956;
constexpr uint8_t kKey = 0x42;
constexpr uint8_t kFlagAckRequired = 0x01;
constexpr uint8_t kFlagAllowBroadcastAck = 0x10;
constexpr uint16_t kDiscoveryCmd = 0x0002;
constexpr uint16_t kDiscoveryAck = 0x0003;
constexpr uint16_t kForceIpCmd = 0x0004;
constexpr uint16_t kForceIpAck = 0x0005;
constexpr uint16_t kStatusSuccess = 0x0000;
constexpr size_t kHeaderSize = 8;
constexpr size_t kDiscoveryAckSize = 0xF8;  // the payload: the first bootstrap registers

// A command's 8-byte header: key 0x42, flags, command, payload length, req_id.
void WriteCommandHeader(uint8_t* packet, uint8_t flags, uint16_t command, uint16_t length, uint16_t requestId);

// The 8 bytes of DISCOVERY_CMD: key 0x42, flags (ack required, broadcast ack allowed),
// command 0x0002, length 0, req_id; all big-endian.
std::array<uint8_t, kHeaderSize> DiscoveryCommand(uint16_t requestId);

}  // namespace Gvcp

// A DISCOVERY_ACK as a camera sends it: header (status, answer 0x0003, length, ack_id) and
// the payload, which is the layout of the device's bootstrap registers 0x0000 to 0x00F7:
//   0x00 protocol version (major, minor)   0x04 device mode      0x08 MAC (2 + 4 bytes)
//   0x10 IP config options             0x14 IP config current
//   0x24 current IP   0x34 current subnet mask   0x44 default gateway
//   0x48 manufacturer name (32)   0x68 model name (32)   0x88 device version (32)
//   0xA8 manufacturer info (48)   0xD8 serial number (16)   0xE8 user-defined name (16)
// Texts end at their first NUL or at their field's end; bytes outside printable ASCII
// become '?', so that no camera can hand the program a text it cannot show.
struct GvcpAck {
    uint16_t specMajor = 0;
    uint16_t specMinor = 0;
    uint32_t deviceMode = 0;
    std::array<uint8_t, 6> mac{};
    uint32_t ipConfigOptions = 0;
    uint32_t ipConfigCurrent = 0;
    uint32_t currentIp = 0;  // host byte order
    uint32_t subnetMask = 0;
    uint32_t gateway = 0;
    std::string manufacturer;
    std::string model;
    std::string deviceVersion;
    std::string manufacturerInfo;
    std::string serial;
    std::string userName;

    std::string macText() const;  // "00:11:1c:f0:12:34"

    // The acknowledgement in a datagram, when it is one: at least 8 + 0xF8 bytes, answer
    // DISCOVERY_ACK with status success, ack_id `requestId`, and a length field of at least
    // 0xF8 that the datagram holds. Anything else (short, malformed, another command, an
    // answer to another request) is none. Bytes past the length are ignored.
    static std::optional<GvcpAck> Parse(const uint8_t* data, size_t size, uint16_t requestId);
};
