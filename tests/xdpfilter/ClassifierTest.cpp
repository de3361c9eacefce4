// The XDP classifier on crafted frames through BPF_PROG_TEST_RUN: each case a sequence of
// frames from one camera to a registered stream port, and the counters it must leave.
// Every frame must come out unchanged with XDP_PASS, counted or not.
#include "tests/xdpfilter/LoadedFilter.h"

#include <gtest/gtest.h>
#include <linux/bpf.h>

#include <functional>
#include <numeric>

using namespace GvspFrames;

namespace {

// The classifier tracks only the flow registered below, from kCamera to kStreamPort, so changing
// either value changes which frames are counted.
constexpr uint32_t kCamera = Ipv4(192, 0, 2, 10);
constexpr uint32_t kHost = Ipv4(192, 0, 2, 1);
constexpr uint16_t kStreamPort = 50000;
constexpr uint16_t kCameraPort = 40000;
// Every helper below frames its packets on this one flow. Cases that must stay uncounted change a
// single field of it.
constexpr UdpFlow kStream{kCamera, kCameraPort, kHost, kStreamPort};

// A standard-form packet of the stream, as a frame.
Bytes S(uint16_t block, Format format, uint32_t packet)
{
    return UdpFrame(kStream, StandardPacket(block, format, packet));
}

// As S, but with a 64-bit block id instead of S's 16-bit one, so the cases can use ids above
// 65535.
Bytes E(uint64_t block, Format format, uint32_t packet)
{
    return UdpFrame(kStream, ExtendedPacket(block, format, packet));
}

// A whole standard block: leader, `payloads` payload packets, trailer.
std::vector<Bytes> Block(uint16_t block, uint32_t payloads)
{
    std::vector<Bytes> frames{S(block, kLeader, 0)};
    // Payload ids run from 1 to payloads and the trailer takes payloads + 1, so Block(1, 3) gives
    // ids 0, 1, 2, 3, 4 in five frames.
    for (uint32_t id = 1; id <= payloads; ++id)
        frames.push_back(S(block, kPayload, id));
    frames.push_back(S(block, kTrailer, payloads + 1));
    return frames;
}

// Concatenates case fragments in the order given. Order matters, as the classifier counts frames
// in arrival order.
std::vector<Bytes> Join(std::initializer_list<std::vector<Bytes>> parts)
{
    std::vector<Bytes> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The counters a case must leave; packets counted are the case's frames unless `packets` says.
struct Expected {
    // The fields come in the order the cases list them, and each is compared exactly against the
    // counter of the same name.
    uint64_t packets, blocksBegun, blocksEnded, leaders, trailers, packetsMissing, blocksMissing, packetsLate;
};

struct Case {
    const char* name;
    std::vector<Bytes> frames;
    Expected expected;
};

std::vector<Case> Cases()
{
    // Truncations of otherwise valid frames, each of which must be ignored entirely. noUdpHeader
    // stops 4 bytes into the UDP header, after 14 Ethernet and 20 IPv4 bytes. noIpHeader stops 12
    // bytes into the IPv4 header.
    Bytes cut = S(1, kLeader, 0);
    const Bytes tooShortHeader(cut.begin(), cut.end() - 32 - 1);  // 7 of the 8 header bytes
    Bytes extendedCut = E(1, kLeader, 0);
    const Bytes tooShortExtended(extendedCut.begin(), extendedCut.end() - 32 - 1);
    const Bytes noUdpHeader(cut.begin(), cut.begin() + 14 + 20 + 4);
    const Bytes noIpHeader(cut.begin(), cut.begin() + 14 + 12);
    // Worked counts, lost tail: block 1 ends with trailer id 3, so block 2, cut off after payload
    // 1 by block 3's leader, is estimated at four packets and ids 2 and 3 are missing. Without an
    // earlier complete block nothing is estimated. A stream first seen at payload 5 misses ids 0
    // to 4. Across the wrap, 65534 then 2 misses only 65535 and 1, since id 0 is skipped.
    return {
        {"a whole block, standard ids", Block(1, 3), {5, 1, 1, 1, 1, 0, 0, 0}},
        {"a whole block, extended ids",
         {E(0x100000001, kLeader, 0), E(0x100000001, kPayload, 1), E(0x100000001, kTrailer, 2)},
         {3, 1, 1, 1, 1, 0, 0, 0}},
        {"extended ids across a 32-bit boundary, one block missing",
         {E(0xfffffffe, kLeader, 0), E(0xfffffffe, kTrailer, 1), E(0x100000000, kLeader, 0),
          E(0x100000000, kTrailer, 1)},
         {4, 2, 2, 2, 2, 0, 1, 0}},
        {"a lost middle packet", {S(1, kLeader, 0), S(1, kPayload, 1), S(1, kPayload, 3), S(1, kTrailer, 4)},
         {4, 1, 1, 1, 1, 1, 0, 0}},
        {"a lost tail, estimated from the complete block before it",
         Join({Block(1, 2), {S(2, kLeader, 0), S(2, kPayload, 1)}, {S(3, kLeader, 0)}}),
         {7, 3, 2, 3, 1, 2, 0, 0}},
        {"a lost tail before any complete block: not known",
         {S(1, kLeader, 0), S(1, kPayload, 1), S(2, kLeader, 0)}, {3, 2, 1, 2, 0, 0, 0, 0}},
        {"a lost leader", Join({Block(1, 1), {S(2, kPayload, 1), S(2, kTrailer, 2)}}), {5, 2, 2, 1, 2, 1, 0, 0}},
        {"the block id wraps from 65535 to 1", Join({Block(65534, 1), Block(65535, 1), Block(1, 1)}),
         {9, 3, 3, 3, 3, 0, 0, 0}},
        {"blocks 65535 and 1 missing across the wrap", Join({Block(65534, 1), Block(2, 1)}),
         {6, 2, 2, 2, 2, 0, 2, 0}},
        {"a missing block", Join({Block(1, 1), Block(3, 1)}), {6, 2, 2, 2, 2, 0, 1, 0}},
        {"a late packet: counted as missing when skipped, and late when it comes",
         {S(1, kLeader, 0), S(1, kPayload, 2), S(1, kPayload, 1), S(1, kTrailer, 3)}, {4, 1, 1, 1, 1, 1, 0, 1}},
        {"a resend after the trailer", Join({Block(1, 2), {S(1, kPayload, 2)}}), {5, 1, 1, 1, 1, 0, 0, 1}},
        {"a packet of an earlier block", Join({Block(1, 1), Block(2, 1), {S(1, kPayload, 1)}}),
         {7, 2, 2, 2, 2, 0, 0, 1}},
        {"a block long behind, across the wrap, is late", Join({Block(2, 1), {S(65000, kPayload, 1)}}),
         {4, 1, 1, 1, 1, 0, 0, 1}},
        {"the stream's first packets lost: missing from its first block's start",
         {S(7, kPayload, 5), S(7, kPayload, 6), S(7, kTrailer, 7)}, {3, 1, 1, 0, 1, 5, 0, 0}},
        {"an all-in packet is a block of its own", {S(1, kAllIn, 0), S(2, kAllIn, 0)}, {2, 2, 2, 0, 0, 0, 0, 0}},
        {"tagged twice with VLANs, with IPv4 options",
         {UdpFrame(kStream, StandardPacket(1, kLeader, 0), {2, 0, 0}),
          UdpFrame(kStream, StandardPacket(1, kTrailer, 1), {0, 10, 0})},
         {2, 1, 1, 1, 1, 0, 0, 0}},
        {"a GVCP acknowledgement from port 3956 that looks like a trailer",
         {UdpFrame({kCamera, 3956, kHost, kStreamPort}, StandardPacket(1, kTrailer, 1))}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"an unregistered flow: another port, another camera",
         {UdpFrame({kCamera, kCameraPort, kHost, kStreamPort + 1}, StandardPacket(1, kLeader, 0)),
          UdpFrame({kCamera + 1, kCameraPort, kHost, kStreamPort}, StandardPacket(1, kLeader, 0))},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"truncated headers", {tooShortHeader, tooShortExtended, noUdpHeader, noIpHeader}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"a later IP fragment, block id 0, an unknown format",
         {UdpFrame(kStream, StandardPacket(1, kLeader, 0), {0, 0, 185}), S(0, kLeader, 0),
          S(1, static_cast<Format>(9), 0)},
         {0, 0, 0, 0, 0, 0, 0, 0}},
    };
}

}  // namespace

TEST(Classifier, LeavesTheCountersEachSequenceOfPacketsMust)
{
    // Each case gets a fresh LoadedFilter, so no counters or stream state carry over from one case
    // to the next.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        LoadedFilter filter;
        // Skips rather than fails where the program cannot be loaded, reporting LoadedFilter's
        // reason.
        if (!filter.problem().empty())
            GTEST_SKIP() << filter.problem();
        // Only this camera and port are registered. The unregistered-flow cases rely on that to
        // expect all zeros.
        filter.Register(kCamera, kStreamPort);
        for (const Bytes& frame : c.frames) {
            const auto outcome = filter.RunXdp(frame);
            // The classifier must only observe. Any other verdict, or a changed frame, fails the
            // case whether or not the frame was counted.
            EXPECT_EQ(XDP_PASS, outcome.verdict);
            EXPECT_TRUE(outcome.unchanged);
        }
        const auto counters = filter.Counters(kCamera, kStreamPort);
        // The registered stream must have counters even when no frame was counted, because the
        // all-zero cases read them too.
        ASSERT_TRUE(counters);
        const Expected& e = c.expected;
        EXPECT_EQ(e.packets, counters->packets);
        EXPECT_EQ(e.blocksBegun, counters->blocksBegun);
        EXPECT_EQ(e.blocksEnded, counters->blocksEnded);
        EXPECT_EQ(e.leaders, counters->leaders);
        EXPECT_EQ(e.trailers, counters->trailers);
        EXPECT_EQ(e.packetsMissing, counters->packetsMissing);
        EXPECT_EQ(e.blocksMissing, counters->blocksMissing);
        EXPECT_EQ(e.packetsLate, counters->packetsLate);
        // Bytes are checked only when every frame or no frame was counted. In mixed cases the
        // split is not known here. The sum is of whole frame lengths.
        if (e.packets == c.frames.size()) {
            const size_t bytes = std::accumulate(c.frames.begin(), c.frames.end(), size_t{0},
                                                 [](size_t sum, const Bytes& frame) { return sum + frame.size(); });
            EXPECT_EQ(bytes, counters->bytes);
        } else if (e.packets == 0) {
            EXPECT_EQ(0u, counters->bytes);
        }
        // Frames of other flows or of bad shape must add no entry; the one entry is the registered
        // stream.
        EXPECT_EQ(1u, filter.Streams().size()) << "a frame made a stream of its own";
    }
}
