// The kernel's socket tables and counters as /proc shows them, parsed from fixtures of the
// real text, with the malformed lines a parser must skip rather than misread.
#include "lossaccount/AdapterDropReader.h"
#include "lossaccount/ProcNetParser.h"

#include <gtest/gtest.h>

namespace {

// A fixture in the layout of /proc/net/udp: the first data line gives port 0x44 and no drops, and
// the second gives port 50000 from hex C350, inode 912345 and 27407 drops. The test expects only
// these two, so all four lines after them must be skipped, including the last, whose five-digit
// hex port does not fit 16 bits.
const char* const kUdp =
    "   sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode ref pointer "
    "drops            \n"
    "  215: 00000000:0044 00000000:0000 07 00000000:00000000 00:00000000 00000000     0        0 17826 2 "
    "0000000000000000 0        \n"
    " 1023: 0100007F:C350 00000000:0000 07 00000000:00034000 00:00000000 00000000  1000        0 912345 2 "
    "ffff8c1a2b3c4d00 27407    \n"
    // Torn or foreign lines: too few fields, a port that is no hex, drops that are no number.
    " 1024: 0100007F:C351 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 912346\n"
    " 1025: 0100007F:ZZZZ 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 1 2 0 0\n"
    " 1026: 0100007F:C352 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 2 2 0 -1\n"
    " 1027: 0100007F:1C350 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 3 2 0 0\n";

// An IPv6 table, whose long address fields the parser must read past to reach port C354, expected
// as 50004, and the drops of 12.
const char* const kUdp6 =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue tr "
    "tm->when retrnsmt   uid  timeout inode ref pointer drops\n"
    "   92: 00000000000000000000000000000000:C354 00000000000000000000000000000000:0000 07 00000000:00000000 "
    "00:00000000 00000000     0        0 40001 2 0000000000000000 12\n";

// Packet sockets: the first line ends in a space and must still parse, and the last has an inode
// that is no number and must be skipped, which leaves 55501 and 55502.
const char* const kPacket =
    "sk               RefCnt Type Proto  Iface R Rmem   User   Inode\n"
    "ffff8c1a00000000 3      3    0003   2     1 0      0      55501 \n"
    "ffff8c1a00000100 3      2    0800   7     1 0      1000   55502\n"
    "ffff8c1a00000200 3      2    0800   7     1 0      1000   notanumber\n";

// The UdpLite lines begin with the same letters as Udp but carry a different RcvbufErrors value,
// 99, so a parser that matched the prefix alone would give the wrong count.
const char* const kSnmp =
    "Ip: Forwarding DefaultTTL InReceives\n"
    "Ip: 1 64 100\n"
    "Udp: InDatagrams NoPorts InErrors OutDatagrams RcvbufErrors SndbufErrors InCsumErrors IgnoredMulti MemErrors\n"
    "Udp: 132 4 27407 140 27407 0 0 4 0\n"
    "UdpLite: InDatagrams NoPorts InErrors OutDatagrams RcvbufErrors SndbufErrors InCsumErrors IgnoredMulti "
    "MemErrors\n"
    "UdpLite: 0 0 0 0 99 0 0 0 0\n";

}  // namespace

TEST(ProcNetParser, UdpSocketsGiveTheirPortInodeAndDropsAndMalformedLinesAreSkipped)
{
    const auto sockets = ProcNetParser::Udp(kUdp);
    ASSERT_EQ(sockets.size(), 2u);
    EXPECT_EQ(sockets[0].port, 0x44);
    EXPECT_EQ(sockets[0].inode, 17826u);
    EXPECT_EQ(sockets[0].drops, 0u);
    EXPECT_EQ(sockets[1].port, 50000);
    EXPECT_EQ(sockets[1].inode, 912345u);
    EXPECT_EQ(sockets[1].drops, 27407u);

    const auto six = ProcNetParser::Udp(kUdp6);
    ASSERT_EQ(six.size(), 1u);
    EXPECT_EQ(six[0].port, 50004);
    EXPECT_EQ(six[0].drops, 12u);
}

TEST(ProcNetParser, PacketSocketsGiveTheirInodes)
{
    EXPECT_EQ(ProcNetParser::PacketInodes(kPacket), (std::set<uint64_t>{55501, 55502}));
    EXPECT_TRUE(ProcNetParser::PacketInodes("").empty());
}

TEST(ProcNetParser, RcvbufErrorsAreTakenFromTheUdpLinesOnly)
{
    EXPECT_EQ(ProcNetParser::UdpRcvbufErrors(kSnmp), 27407u);
    // A Udp header without a RcvbufErrors column gives no value rather than zero, and so does
    // empty input.
    EXPECT_EQ(ProcNetParser::UdpRcvbufErrors("Udp: InDatagrams NoPorts\nUdp: 1 2\n"), std::nullopt);
    EXPECT_EQ(ProcNetParser::UdpRcvbufErrors(""), std::nullopt);
}

TEST(ProcNetParser, SocketInodesAreReadFromDescriptorLinksOnly)
{
    // Only the exact form socket:[digits] yields an inode: empty brackets, a missing closing
    // bracket, other link kinds, non-digits and a number too large for 64 bits all give none.
    const struct {
        const char* link;
        std::optional<uint64_t> inode;
    } cases[] = {
        {"socket:[912345]", 912345u}, {"socket:[]", std::nullopt},      {"socket:[12", std::nullopt},
        {"pipe:[912345]", std::nullopt}, {"/dev/null", std::nullopt}, {"socket:[1x]", std::nullopt},
        {"socket:[99999999999999999999999]", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcNetParser::SocketInode(c.link), c.inode) << c.link;
}

TEST(AdapterDropReader, DriverCountersOfReceivedPacketsDroppedAreRecognisedByName)
{
    // Names that count received packets dropped by the driver, in several drivers' spellings,
    // beside names that look close but count sent packets, other packets, XDP transmit drops,
    // allocation failures or an index, none of which may be summed in.
    const struct {
        const char* name;
        bool drop;
    } cases[] = {
        {"rx_dropped", true},         {"rx_missed_errors", true},   {"rx_fifo_errors", true},
        {"rx_no_buffer_count", true}, {"rx_no_buf", true},          {"port.rx_discards", true},
        {"rx_queue_0_drops", true},    {"RxDropped", true},          {"tx_dropped", false},
        {"port.tx_dropped_link_down", false}, {"tx_queue_0_drops", false}, {"rx_packets", false},
        {"peer_ifindex", false},       {"xdp_xmit_drops", false},    {"rx_alloc_fail", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdapterDropReader::IsReceiveDropCounter(c.name), c.drop) << c.name;
}
