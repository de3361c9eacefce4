/*
 * Builds the test frames byte by byte in network order. UdpFrame wraps any payload in Ethernet,
 * optional 802.1Q tags, IPv4 and UDP, and StandardPacket, ExtendedPacket, WriteReg and WriteMem
 * build the payloads that go inside it. Every builder appends to a fresh vector through Put16 and
 * Put32, so fields land in the order they are written, and only the IPv4 checksum is patched in
 * afterwards.
 */
#include "tests/xdpfilter/GvspFrames.h"

namespace GvspFrames {

namespace {

// Appends high byte first, so 0x0800 comes out as 08 00.
void Put16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Two Put16 calls with the high half first, so 0x12345678 comes out as 12 34 56 78.
void Put32(Bytes& out, uint32_t value)
{
    Put16(out, static_cast<uint16_t>(value >> 16));
    Put16(out, static_cast<uint16_t>(value));
}

// Filler whose byte i is i modulo 256, so 300 bytes run 0 to 255 and then 0 to 43.
void PutData(Bytes& out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out.push_back(static_cast<uint8_t>(i));
}

// Sums big-endian 16-bit words, folds the carries back into the low 16 bits and returns the
// complement. A trailing odd byte is not summed, but the IPv4 headers built here are always whole
// 4-byte words.
uint16_t Checksum(const Bytes& bytes, size_t from, size_t count)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < count; i += 2)
        sum += static_cast<uint32_t>(bytes[from + i] << 8 | bytes[from + i + 1]);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

}  // namespace

Bytes UdpFrame(const UdpFlow& flow, const Bytes& payload, const FrameShape& shape)
{
    // Fixed destination and source MAC addresses, six bytes each.
    Bytes frame = {0x02, 0, 0, 0, 0, 0x01, 0x02, 0, 0, 0, 0, 0x02};
    for (int tag = 0; tag < shape.vlanTags; ++tag) {
        Put16(frame, 0x8100);
        Put16(frame, static_cast<uint16_t>(100 + tag));
    }
    Put16(frame, 0x0800);
    const size_t ip = frame.size();
    // Each option word adds 4 bytes to the header, so two option words give 28 bytes.
    const size_t ipHeader = 20 + 4 * static_cast<size_t>(shape.ipOptionWords);
    // Version 4 goes in the high nibble and the header length in 4-byte words in the low nibble,
    // so a 28-byte header gives 0x47.
    frame.push_back(static_cast<uint8_t>(0x40 | ipHeader / 4));
    frame.push_back(0);
    Put16(frame, static_cast<uint16_t>(ipHeader + 8 + payload.size()));
    Put16(frame, 0x1234);
    // This is the flags and fragment offset field; a nonzero offset makes the datagram a later
    // fragment.
    Put16(frame, shape.fragmentOffset);
    frame.push_back(64);
    frame.push_back(17);  // UDP
    // The checksum field stays zero while the sum is computed over the header, and the result is
    // then written at header offsets 10 and 11.
    Put16(frame, 0);
    Put32(frame, flow.source);
    Put32(frame, flow.destination);
    for (int word = 0; word < shape.ipOptionWords; ++word)
        Put32(frame, 0x01010101);  // no-operation options
    const uint16_t sum = Checksum(frame, ip, ipHeader);
    frame[ip + 10] = static_cast<uint8_t>(sum >> 8);
    frame[ip + 11] = static_cast<uint8_t>(sum);
    Put16(frame, flow.sourcePort);
    Put16(frame, flow.destinationPort);
    Put16(frame, static_cast<uint16_t>(8 + payload.size()));
    Put16(frame, 0);  // no UDP checksum
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// The 24-bit packet id is written as its top byte and then its low 16 bits, so 0x012345 gives 01
// 23 45; bits above 24 are dropped.
Bytes StandardPacket(uint16_t block, Format format, uint32_t packet, size_t dataBytes)
{
    Bytes out;
    Put16(out, 0);  // status
    Put16(out, block);
    out.push_back(format);
    out.push_back(static_cast<uint8_t>(packet >> 16));
    Put16(out, static_cast<uint16_t>(packet));
    PutData(out, dataBytes);
    return out;
}

Bytes ExtendedPacket(uint64_t block, Format format, uint32_t packet, size_t dataBytes)
{
    Bytes out;
    Put16(out, 0);  // status
    Put16(out, 0);  // flags
    // The 0x80 bit on the format byte sets this header form apart from the standard one. The three
    // zero bytes sit where the standard form keeps its packet id.
    out.push_back(static_cast<uint8_t>(0x80 | format));
    out.insert(out.end(), {0, 0, 0});
    // The 64-bit block id goes out as two big-endian 32-bit halves, high half first.
    Put32(out, static_cast<uint32_t>(block >> 32));
    Put32(out, static_cast<uint32_t>(block));
    Put32(out, packet);
    PutData(out, dataBytes);
    return out;
}

Bytes WriteReg(const std::vector<std::pair<uint32_t, uint32_t>>& writes, uint16_t requestId)
{
    Bytes out = {0x42, 0x01};
    Put16(out, 0x0082);
    // The length counts the bytes after the 8-byte command header: 8 per address-value pair, so
    // two writes give 16.
    Put16(out, static_cast<uint16_t>(8 * writes.size()));
    Put16(out, requestId);
    for (const auto& [address, value] : writes) {
        Put32(out, address);
        Put32(out, value);
    }
    return out;
}

Bytes WriteMem(uint32_t address, const Bytes& data, uint16_t requestId)
{
    Bytes out = {0x42, 0x01};
    Put16(out, 0x0086);
    // The length counts the 4-byte address plus the data, so 4 data bytes give 8.
    Put16(out, static_cast<uint16_t>(4 + data.size()));
    Put16(out, requestId);
    Put32(out, address);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace GvspFrames
