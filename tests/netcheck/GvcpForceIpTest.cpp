// FORCEIP_CMD and FORCEIP_ACK: the command as sent and read back, and a table of datagrams
// that are no acknowledgement of it.
#include "gvcp/GvcpAck.h"
#include "gvcp/GvcpForceIp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the same command each time it is called, so the test can compare a parsed copy field by
// field against fresh values.
GvcpForceIp Sample()
{
    GvcpForceIp command;
    command.mac = {0x02, 0x00, 0x5e, 0x00, 0x53, 0x07};
    command.ip = 0xC0000232;          // 192.0.2.50
    command.subnetMask = 0xFFFFFF00;  // /24
    command.gateway = 0xC0000201;     // 192.0.2.1
    return command;
}

}  // namespace

TEST(GvcpForceIp, TheCommandIsLaidOutAsTheProtocolSaysAndReadsBack)
{
    // 0xBEEF is the request id. It has to come back in the last two header bytes and from
    // `ParseCommand`.
    const Bytes packet = Sample().Command(0xBEEF);
    // An 8-byte header followed by a 0x38-byte body, all zero except the fields written below.
    // Header bytes 4 and 5 hold that same 0x38.
    Bytes expected(8 + 0x38, 0);
    const Bytes header = {0x42, 0x01, 0x00, 0x04, 0x00, 0x38, 0xBE, 0xEF};
    std::copy(header.begin(), header.end(), expected.begin());
    const Bytes mac = {0x02, 0x00, 0x5e, 0x00, 0x53, 0x07};
    // Body offsets are counted from the end of the 8-byte header. The MAC starts at body byte
    // 0x02.
    std::copy(mac.begin(), mac.end(), expected.begin() + 8 + 0x02);
    const Bytes fields[] = {{0xC0, 0x00, 0x02, 0x32}, {0xFF, 0xFF, 0xFF, 0x00}, {0xC0, 0x00, 0x02, 0x01}};
    // The address, mask and gateway go at body offsets 0x14, 0x24 and 0x34, each big-endian. For
    // example, 0xC0000232 becomes C0 00 02 32.
    const size_t offsets[] = {0x14, 0x24, 0x34};
    for (size_t i = 0; i < 3; ++i)
        std::copy(fields[i].begin(), fields[i].end(), expected.begin() + 8 + offsets[i]);
    EXPECT_EQ(expected, packet);

    uint16_t requestId = 0;
    const auto read = GvcpForceIp::ParseCommand(packet.data(), packet.size(), requestId);
    ASSERT_TRUE(read);
    EXPECT_EQ(0xBEEF, requestId);
    EXPECT_EQ(Sample().mac, read->mac);
    EXPECT_EQ(Sample().ip, read->ip);
    EXPECT_EQ(Sample().subnetMask, read->subnetMask);
    EXPECT_EQ(Sample().gateway, read->gateway);

    // Removing the last byte gives a size of 8 + 0x37, which must be refused.
    Bytes shortened = packet;
    shortened.pop_back();
    EXPECT_FALSE(GvcpForceIp::ParseCommand(shortened.data(), shortened.size(), requestId)) << "one byte short";
    Bytes discovery = packet;
    // Byte 3 is changed to another command's value. A packet of the right size but for another
    // command must not parse as FORCEIP.
    discovery[3] = 0x02;
    EXPECT_FALSE(GvcpForceIp::ParseCommand(discovery.data(), discovery.size(), requestId)) << "another command";
}

TEST(GvcpForceIp, OnlyAnEightByteAcknowledgementOfThisRequestCounts)
{
    const uint16_t id = 0x1234;
    // The acknowledgement is exactly 8 bytes: a status of 0 in bytes 0 and 1, 0x05 in byte 3, a
    // length of 0 in bytes 4 and 5, and the ack id 0x1234 in bytes 6 and 7.
    const auto ack = GvcpForceIp::Ack(0x0000, id);
    EXPECT_EQ((Bytes{0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x12, 0x34}), Bytes(ack.begin(), ack.end()));
    const auto refused = GvcpForceIp::Ack(0x8006, id);

    // Copies the good acknowledgement and changes one byte, so that each case differs from it in
    // exactly one place.
    auto with = [&ack](size_t at, uint8_t value) {
        Bytes changed(ack.begin(), ack.end());
        changed[at] = value;
        return changed;
    };
    Bytes longer(ack.begin(), ack.end());
    longer.push_back(0);
    const struct {
        const char* what;
        Bytes packet;
        // An error status still parses to that status. Only something that is not an
        // acknowledgement of this request gives nullopt.
        std::optional<uint16_t> status;
    } cases[] = {
        {"success", Bytes(ack.begin(), ack.end()), 0x0000},
        {"an error status", Bytes(refused.begin(), refused.end()), 0x8006},
        {"another request's ack_id", with(7, 0x35), std::nullopt},
        {"a discovery answer", with(3, 0x03), std::nullopt},
        {"a length that is not 0", with(5, 0x04), std::nullopt},
        {"seven bytes", Bytes(ack.begin(), ack.end() - 1), std::nullopt},
        {"a byte more than the header", longer, std::nullopt},
        {"a discovery acknowledgement's size", Bytes(8 + Gvcp::kDiscoveryAckSize, 0), std::nullopt},
        {"nothing", Bytes(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.status, GvcpForceIp::ParseAck(c.packet.data(), c.packet.size(), id)) << c.what;
    // A null pointer is refused even when the size it claims is the right 8 bytes.
    EXPECT_EQ(std::nullopt, GvcpForceIp::ParseAck(nullptr, 8, id)) << "no data";
}
