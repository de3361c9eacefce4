/*
 * Builds discovery acknowledgements byte by byte for tests. AckFields carries the values a test
 * may vary, with defaults for one camera. Ack writes those values into a zero-filled
 * header-plus-payload buffer using the big-endian Put16 and Put32 and the fixed-width PutText.
 */
#pragma once

#include "gvcp/GvcpAck.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// DISCOVERY_ACK datagrams made by hand, laid out as a camera sends them.
namespace GvcpTestPackets {

struct AckFields {
    std::string serial = "GV01";
    std::string model = "Fake";
    std::string manufacturer = "Aravis";
    std::string deviceVersion = "0.8.26";
    std::string manufacturerInfo = "none";
    std::string userName;
    std::array<uint8_t, 6> mac = {0x00, 0x11, 0x1c, 0xf0, 0x12, 0x34};
    uint32_t ip = 0x7F000001;
    uint32_t subnetMask = 0xFF000000;
    uint32_t gateway = 0;
    // status, answer and length go into the header exactly as given, so a test can build an
    // acknowledgement whose header disagrees with its real type or size.
    uint16_t status = Gvcp::kStatusSuccess;
    uint16_t answer = Gvcp::kDiscoveryAck;
    uint16_t length = Gvcp::kDiscoveryAckSize;
};

inline void Put16(std::vector<uint8_t>& p, size_t at, uint16_t v)
{
    // Most significant byte first: 0x1234 gives 0x12 and then 0x34.
    p[at] = static_cast<uint8_t>(v >> 8);
    p[at + 1] = static_cast<uint8_t>(v);
}

inline void Put32(std::vector<uint8_t>& p, size_t at, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i)
        p[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

inline void PutText(std::vector<uint8_t>& p, size_t at, size_t field, const std::string& text)
{
    // Copies at most `field` bytes and writes no terminator: a shorter text is ended by the zeros
    // Ack filled in, while a text of full width has no terminator at all.
    for (size_t i = 0; i < field && i < text.size(); ++i)
        p[at + i] = static_cast<uint8_t>(text[i]);
}

inline std::vector<uint8_t> Ack(uint16_t requestId, const AckFields& f = AckFields())
{
    std::vector<uint8_t> p(Gvcp::kHeaderSize + Gvcp::kDiscoveryAckSize, 0);
    Put16(p, 0, f.status);
    Put16(p, 2, f.answer);
    Put16(p, 4, f.length);
    // The request id sits at bytes 6 and 7, the place RequestIdOf reads it back from.
    Put16(p, 6, requestId);
    const size_t b = Gvcp::kHeaderSize;
    Put16(p, b + 0x00, 2);  // protocol version 2.0
    Put16(p, b + 0x02, 0);
    Put32(p, b + 0x04, 0x80000001);  // big-endian, ASCII
    for (size_t i = 0; i < 6; ++i)
        p[b + 0x0A + i] = f.mac[i];
    Put32(p, b + 0x10, 0x00000007);
    Put32(p, b + 0x14, 0x00000004);
    Put32(p, b + 0x24, f.ip);
    Put32(p, b + 0x34, f.subnetMask);
    Put32(p, b + 0x44, f.gateway);
    PutText(p, b + 0x48, 32, f.manufacturer);
    PutText(p, b + 0x68, 32, f.model);
    PutText(p, b + 0x88, 32, f.deviceVersion);
    PutText(p, b + 0xA8, 48, f.manufacturerInfo);
    PutText(p, b + 0xD8, 16, f.serial);
    PutText(p, b + 0xE8, 16, f.userName);
    return p;
}

}  // namespace GvcpTestPackets
