/*
 * Builds GVCP command headers and parses a DISCOVERY_ACK into a GvcpAck. Parse checks the header
 * and the length before reading the payload at fixed bootstrap-register offsets. ReadText turns
 * each fixed-size text field into printable ASCII.
 */
#include "gvcp/GvcpAck.h"

#include "gvcp/GvcpBytes.h"

#include <cstdio>

namespace {

using GvcpBytes::Read16;
using GvcpBytes::Read32;

// Stops at size even without a NUL. For example, the bytes 'A', 'B', 0x07, 0 give "AB?".
std::string ReadText(const uint8_t* p, size_t size)
{
    std::string text;
    for (size_t i = 0; i < size && p[i] != 0; ++i)
        text += p[i] >= 0x20 && p[i] < 0x7F ? static_cast<char>(p[i]) : '?';
    return text;
}

}  // namespace

void Gvcp::WriteCommandHeader(uint8_t* packet, uint8_t flags, uint16_t command, uint16_t length, uint16_t requestId)
{
    packet[0] = kKey;
    packet[1] = flags;
    GvcpBytes::Write16(packet + 2, command);
    GvcpBytes::Write16(packet + 4, length);
    GvcpBytes::Write16(packet + 6, requestId);
}

std::array<uint8_t, Gvcp::kHeaderSize> Gvcp::DiscoveryCommand(uint16_t requestId)
{
    std::array<uint8_t, kHeaderSize> command{};
    // The length is 0 because discovery carries no payload.
    WriteCommandHeader(command.data(), kFlagAckRequired | kFlagAllowBroadcastAck, kDiscoveryCmd, 0, requestId);
    return command;
}

std::string GvcpAck::macText() const
{
    // 17 characters (six hex pairs and five colons) plus the terminating NUL.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

std::optional<GvcpAck> GvcpAck::Parse(const uint8_t* data, size_t size, uint16_t requestId)
{
    using namespace Gvcp;
    // 8 + 0xF8 = 256 bytes, so every fixed offset read below, the last field ending at 0xE8 + 16 =
    // 0xF8, lies inside the data.
    if (!data || size < kHeaderSize + kDiscoveryAckSize)
        return std::nullopt;
    const uint16_t status = Read16(data);
    const uint16_t answer = Read16(data + 2);
    const uint16_t length = Read16(data + 4);
    const uint16_t ackId = Read16(data + 6);
    // The length must cover the whole payload and fit in the datagram. For example, with size 300,
    // a length of 0xF8 gives 256 ≤ 300 and is accepted; a length of 0x130 gives 312 > 300 and is
    // rejected.
    if (status != kStatusSuccess || answer != kDiscoveryAck || ackId != requestId || length < kDiscoveryAckSize ||
        kHeaderSize + length > size)
        return std::nullopt;
    const uint8_t* p = data + kHeaderSize;
    GvcpAck ack;
    ack.specMajor = Read16(p);
    ack.specMinor = Read16(p + 2);
    ack.deviceMode = Read32(p + 0x04);
    // The six MAC bytes sit at 0x0A to 0x0F; the two bytes at 0x08 before them are skipped.
    for (size_t i = 0; i < 6; ++i)
        ack.mac[i] = p[0x0A + i];
    ack.ipConfigOptions = Read32(p + 0x10);
    ack.ipConfigCurrent = Read32(p + 0x14);
    ack.currentIp = Read32(p + 0x24);
    ack.subnetMask = Read32(p + 0x34);
    ack.gateway = Read32(p + 0x44);
    ack.manufacturer = ReadText(p + 0x48, 32);
    ack.model = ReadText(p + 0x68, 32);
    ack.deviceVersion = ReadText(p + 0x88, 32);
    ack.manufacturerInfo = ReadText(p + 0xA8, 48);
    ack.serial = ReadText(p + 0xD8, 16);
    ack.userName = ReadText(p + 0xE8, 16);
    return ack;
}
