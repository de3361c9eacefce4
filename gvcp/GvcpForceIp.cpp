/*
 * Builds and reads the FORCEIP command and its acknowledgement. Command and Ack write datagrams;
 * ParseCommand and ParseAck check them and read them back. All multi-byte fields go through the
 * big-endian helpers in GvcpBytes, so the struct's fields stay in host byte order. The payload
 * offsets below count from the payload's start, just after the GVCP header.
 */
#include "gvcp/GvcpForceIp.h"

#include "gvcp/GvcpAck.h"
#include "gvcp/GvcpBytes.h"

namespace {

using GvcpBytes::Read16;
using GvcpBytes::Read32;

// Payload byte 0x02, not 0x00: the six MAC bytes sit after two reserved bytes, which are left
// zero.
constexpr size_t kMac = 0x02;
constexpr size_t kIp = 0x14;
constexpr size_t kSubnetMask = 0x24;
constexpr size_t kGateway = 0x34;

}  // namespace

std::vector<uint8_t> GvcpForceIp::Command(uint16_t requestId) const
{
    // Zero-filled, so every reserved byte of the payload is already zero and only the fields need
    // writing.
    std::vector<uint8_t> packet(Gvcp::kHeaderSize + kPayloadSize, 0);
    Gvcp::WriteCommandHeader(packet.data(), Gvcp::kFlagAckRequired, Gvcp::kForceIpCmd, kPayloadSize, requestId);
    uint8_t* payload = packet.data() + Gvcp::kHeaderSize;
    for (size_t i = 0; i < mac.size(); ++i)
        payload[kMac + i] = mac[i];
    GvcpBytes::Write32(payload + kIp, ip);
    GvcpBytes::Write32(payload + kSubnetMask, subnetMask);
    GvcpBytes::Write32(payload + kGateway, gateway);
    return packet;
}

std::optional<GvcpForceIp> GvcpForceIp::ParseCommand(const uint8_t* data, size_t size, uint16_t& requestId)
{
    if (!data || size < Gvcp::kHeaderSize + kPayloadSize)
        return std::nullopt;
    // The length the header claims. It may be more than 0x38; the extra bytes are ignored.
    const uint16_t length = Read16(data + 4);
    // With a datagram of 8 + 0x38 bytes, a header length of 0x40 is rejected because the header
    // and length together exceed the size. The flag byte is not checked.
    if (data[0] != Gvcp::kKey || Read16(data + 2) != Gvcp::kForceIpCmd || length < kPayloadSize ||
        Gvcp::kHeaderSize + length > size)
        return std::nullopt;
    const uint8_t* payload = data + Gvcp::kHeaderSize;
    GvcpForceIp command;
    for (size_t i = 0; i < command.mac.size(); ++i)
        command.mac[i] = payload[kMac + i];
    command.ip = Read32(payload + kIp);
    command.subnetMask = Read32(payload + kSubnetMask);
    command.gateway = Read32(payload + kGateway);
    // Written only on success; on any rejection the caller's requestId keeps its old value.
    requestId = Read16(data + 6);
    return command;
}

std::array<uint8_t, 8> GvcpForceIp::Ack(uint16_t status, uint16_t ackId)
{
    std::array<uint8_t, 8> ack{};
    // Header layout: status at 0, answer code at 2, length at 4 (left zero, because there is no
    // payload), ack_id at 6.
    GvcpBytes::Write16(ack.data(), status);
    GvcpBytes::Write16(ack.data() + 2, Gvcp::kForceIpAck);
    GvcpBytes::Write16(ack.data() + 6, ackId);
    return ack;
}

std::optional<uint16_t> GvcpForceIp::ParseAck(const uint8_t* data, size_t size, uint16_t requestId)
{
    if (!data || size != Gvcp::kHeaderSize || Read16(data + 2) != Gvcp::kForceIpAck || Read16(data + 4) != 0 ||
        Read16(data + 6) != requestId)
        return std::nullopt;
    // A nonzero status is still returned; the caller decides whether it means failure.
    return Read16(data);
}
