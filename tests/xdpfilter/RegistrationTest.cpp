// The TC egress program learns streams from the register writes the host sends to cameras,
// run through BPF_PROG_TEST_RUN on crafted GVCP commands; then the classifier counts them.
#include "tests/xdpfilter/LoadedFilter.h"
#include "xdpfilter/bpf/stream_maps.h"

#include <gtest/gtest.h>
#include <linux/bpf.h>
#include <linux/pkt_cls.h>

#include <arpa/inet.h>
#include <net/if.h>

#include <set>

using namespace GvspFrames;

namespace {

constexpr uint32_t kCamera = Ipv4(198, 51, 100, 20);
constexpr uint32_t kHost = Ipv4(198, 51, 100, 1);
constexpr uint16_t kControlPort = 45000;
constexpr UdpFlow kControl{kHost, kControlPort, kCamera, 3956};

// Each stream channel's registers sit 0x40 apart: Scp(1) is 0x0d40, and Scp(511), the last
// channel, is 0x8cc0.
constexpr uint32_t Scp(uint32_t channel)
{
    return 0x0d00 + 0x40 * channel;
}

// Scda(n) sits 0x18 above Scp(n) in the same channel block.
constexpr uint32_t Scda(uint32_t channel)
{
    return 0x0d18 + 0x40 * channel;
}

Bytes Command(const Bytes& gvcp)
{
    return UdpFrame(kControl, gvcp);
}

using Stream = std::pair<uint32_t, uint16_t>;

// Keeps only the camera and port of each entry, in a set, so neither order nor counters affect the
// comparison.
std::set<Stream> StreamsOf(const LoadedFilter& filter)
{
    std::set<Stream> streams;
    for (const auto& entry : filter.Streams())
        streams.insert({entry.counters.camera, entry.counters.port});
    return streams;
}

// One scenario: its commands run in order through the TC program on a fresh filter, and then the
// expected streams and per-channel ports are checked.
struct Case {
    const char* name;
    std::vector<Bytes> commands;
    std::set<Stream> streams;
    std::vector<std::pair<uint32_t, uint16_t>> channelPorts;  // channel, port (0: none known)
};

std::vector<Case> Cases()
{
    // The WRITEMEM data is SCP2's 32-bit value in big-endian order with the port in its low 16
    // bits, and the do-not-fragment case expects only those low 16 bits as the port. The last case
    // mixes frames that must teach nothing: a write 4 bytes past SCP0, an SCDA write, channel 512
    // just past the last, another register, a READREG, an SCP0 write sent to port 3957, and a
    // frame whose leading byte is 0x43 where WriteReg puts 0x42.
    return {
        {"SCP0 written: the camera's stream to that port", {Command(WriteReg({{Scp(0), 50000}}))},
         {{kCamera, 50000}}, {{0, 50000}}},
        {"SCDA1 and SCP1 in one command, with the do-not-fragment flag set in SCP1",
         {Command(WriteReg({{Scda(1), kHost}, {Scp(1), 0x40000000 | 50001}}))}, {{kCamera, 50001}}, {{1, 50001}}},
        {"SCP2 written by WRITEMEM", {Command(WriteMem(Scp(2), {0, 0, 0xc3, 0x52}))}, {{kCamera, 50002}}, {{2, 50002}}},
        {"the last channel", {Command(WriteReg({{Scp(511), 50003}}))}, {{kCamera, 50003}}, {{511, 50003}}},
        {"a new port on the same channel forgets the old one",
         {Command(WriteReg({{Scp(0), 50000}})), Command(WriteReg({{Scp(0), 50010}}))}, {{kCamera, 50010}},
         {{0, 50010}}},
        {"port 0 forgets the stream", {Command(WriteReg({{Scp(0), 50000}})), Command(WriteReg({{Scp(0), 0}}))}, {},
         {{0, 0}}},
        {"two channels, one closed", {Command(WriteReg({{Scp(0), 50000}, {Scp(1), 50001}})), Command(WriteReg({{Scp(1), 0}}))},
         {{kCamera, 50000}}, {{0, 50000}, {1, 0}}},
        {"other registers, beyond the channels, other commands and ports: nothing learned",
         {Command(WriteReg({{Scp(0) + 4, 1500}, {Scda(0), kHost}, {Scp(512), 50000}, {0x0a00, 2}})),
          Command({0x42, 0x01, 0x00, 0x80, 0x00, 0x04, 0x00, 0x01, 0x00, 0x00, 0x0d, 0x00}),  // READREG
          UdpFrame({kHost, kControlPort, kCamera, 3957}, WriteReg({{Scp(0), 50000}})),
          UdpFrame({kHost, kControlPort, kCamera, 3956}, Bytes{0x43, 0x01, 0x00, 0x82, 0x00, 0x08, 0x00, 0x01,
                                                               0x00, 0x00, 0x0d, 0x00, 0x00, 0x00, 0xc3, 0x50})},
         {}, {{0, 0}}},
    };
}

}  // namespace

TEST(Registration, LearnsAndForgetsStreamsFromTheRegisterWritesTheHostSends)
{
    // Each case gets a fresh LoadedFilter, so no case sees another's streams. A skip on the first
    // case skips the whole test.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        LoadedFilter filter;
        if (!filter.problem().empty())
            GTEST_SKIP() << filter.problem();
        for (const Bytes& command : c.commands)
            EXPECT_EQ(TC_ACT_UNSPEC, filter.RunTc(command));
        EXPECT_EQ(c.streams, StreamsOf(filter));
        for (const auto& [channel, port] : c.channelPorts)
            EXPECT_EQ(port, filter.ChannelPort(kCamera, channel).value_or(0)) << "channel " << channel;
    }
}

TEST(Registration, CountsALearnedStreamAndStartsItsBlocksAgainWhenItsPortIsWrittenAgain)
{
    LoadedFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    // The camera's stream from port 40000 to the host's port 50000, the port that SCP0 names
    // below.
    const UdpFlow stream{kCamera, 40000, kHost, 50000};
    // One block is a leader as packet 0 and a trailer as packet 1, and XDP must pass each.
    const auto block = [&](uint16_t id) {
        for (const Bytes& frame : {UdpFrame(stream, StandardPacket(id, kLeader, 0)),
                                   UdpFrame(stream, StandardPacket(id, kTrailer, 1))})
            EXPECT_EQ(XDP_PASS, filter.RunXdp(frame).verdict);
    };
    filter.RunTc(Command(WriteReg({{Scp(0), 50000}})));
    block(4);
    block(5);
    // The application opens the channel again: the camera starts at block 1, which is no
    // late packet of an old block; the counters go on.
    filter.RunTc(Command(WriteReg({{Scp(0), 50000}})));
    block(1);
    auto counters = filter.Counters(kCamera, 50000);
    ASSERT_TRUE(counters);
    // Blocks 4, 5 and 1 of two packets each give 6 packets, 3 begun and 3 ended, and block 1
    // coming after block 5 adds nothing late or missing.
    EXPECT_EQ(6u, counters->packets);
    EXPECT_EQ(3u, counters->blocksBegun);
    EXPECT_EQ(3u, counters->blocksEnded);
    EXPECT_EQ(0u, counters->packetsLate);
    EXPECT_EQ(0u, counters->blocksMissing);
    const auto entries = filter.Streams();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(::if_nametoindex("lo"), entries[0].ifindex) << "test runs happen on the namespace's loopback";

    // Port 0 forgets the stream, and the block sent afterwards must not bring the entry back.
    filter.RunTc(Command(WriteReg({{Scp(0), 0}})));
    block(2);
    EXPECT_TRUE(filter.Streams().empty());
}

TEST(Registration, KeepsStreamsWhoseSlotsCollideApartAndReusesAForgottenSlot)
{
    LoadedFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    // Ports of one camera whose streams hash to the same slot, so that each probes further.
    const auto slotOf = [](uint16_t port) {
        return kestrine_stream_hash(kestrine_stream_key(htonl(kCamera), htons(port))) & (KESTRINE_STREAM_SLOTS - 1);
    };
    std::vector<uint16_t> ports;
    // Scans upward from 1024 for PROBES + 1 ports that share port 1024's slot; 1024 itself
    // matches, so ports[0] is 1024. The counter is 32-bit so that the bound 65536 can be reached.
    for (uint32_t port = 1024; port < 65536 && ports.size() < KESTRINE_STREAM_PROBES + 1; ++port) {
        if (slotOf(static_cast<uint16_t>(port)) == slotOf(1024))
            ports.push_back(static_cast<uint16_t>(port));
    }
    ASSERT_EQ(KESTRINE_STREAM_PROBES + 1u, ports.size());
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    // Channel i carries ports[i], all in one WRITEREG, so ports.back() sits on channel
    // KESTRINE_STREAM_PROBES, the channel the later write reuses.
    for (uint32_t channel = 0; channel < ports.size(); ++channel)
        writes.push_back({Scp(channel), ports[channel]});
    filter.RunTc(Command(WriteReg(writes)));
    // One more than the probes reach finds no slot: it is not counted.
    std::set<Stream> expected;
    for (size_t i = 0; i < KESTRINE_STREAM_PROBES; ++i)
        expected.insert({kCamera, ports[i]});
    EXPECT_EQ(expected, StreamsOf(filter));

    const auto sendBlock = [&](uint16_t port) {
        filter.RunXdp(UdpFrame({kCamera, 40000, kHost, port}, StandardPacket(1, kLeader, 0)));
        filter.RunXdp(UdpFrame({kCamera, 40000, kHost, port}, StandardPacket(1, kTrailer, 1)));
    };
    // ports[0] gets one block of 2 packets before it is forgotten, so a reused slot that counts
    // from 0 shows its counters were reset.
    sendBlock(ports[0]);
    // The first is forgotten; those behind it on the probe path are still found.
    filter.RunTc(Command(WriteReg({{Scp(0), 0}})));
    for (size_t i = 1; i < KESTRINE_STREAM_PROBES; ++i)
        sendBlock(ports[i]);
    // Each remaining stream got exactly one block of 2 packets and was found past the emptied
    // first slot.
    for (size_t i = 1; i < KESTRINE_STREAM_PROBES; ++i)
        EXPECT_EQ(2u, filter.Counters(kCamera, ports[i]).value_or(StreamCounters{}).packets) << ports[i];
    // The last one now takes the forgotten slot, its counters from zero.
    filter.RunTc(Command(WriteReg({{Scp(KESTRINE_STREAM_PROBES), ports.back()}})));
    // The stream is found and counts from 0, even though the slot's last holder had 2 packets; the
    // forgotten stream stays gone.
    const auto reused = filter.Counters(kCamera, ports.back());
    ASSERT_TRUE(reused);
    EXPECT_EQ(0u, reused->packets);
    EXPECT_FALSE(filter.Counters(kCamera, ports[0]));
}
