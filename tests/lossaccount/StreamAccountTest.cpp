// The loss account between two readings, on made-up counters: where each stream's packets
// went, the fix that fits, and counters that went back to zero between the readings.
#include "lossaccount/LossVerdict.h"
#include "lossaccount/StreamAccount.h"

#include <gtest/gtest.h>

namespace {

// The camera address written into each stream of the filter snapshot; the sentence test expects it
// back in dotted form.
constexpr uint32_t kCamera = 0xC0000207;  // 192.0.2.7
constexpr uint16_t kPort = 50000;
// Used as the inode of the stream's UDP socket: Counters puts it both in the UDP row and in
// owners, which is how the account can name the receiver.
constexpr uint64_t kSocket = 912345;
// A second inode that the same receiver owns only when receiverHoldsPacketSocket is set; it goes
// into packetSockets as well as owners.
constexpr uint64_t kPacketSocket = 55501;
// The pid both inodes are owned by, expected back as "(pid 4242)" in the sentences.
constexpr int kReceiver = 4242;

// One adapter "eth1" with the filter attached and one stream, its socket on kPort.
struct Reading {
    // The fields are in this order so that the brace lists in the cases fill them by position:
    // {1000, 10, 0, 5} is 1000 packets, 10 frames, 0 missing and 5 missed by the adapter.
    uint64_t packets = 0;
    uint64_t frames = 0;
    uint64_t missing = 0;
    uint64_t rxMissed = 0;
    uint64_t socketDrops = 0;
    // Written into eth1's filter entry; one case changes it from 7 to 8 between the readings.
    uint32_t programId = 7;
    // One case gives the later reading 777 here, so the socket looks reopened and its drops count
    // as 30 rather than as a difference from 5000.
    uint64_t socketInode = kSocket;
    bool receiverHoldsPacketSocket = false;

    // Builds a whole reading: eth1's adapter counters, a filter snapshot with the one stream, a
    // UDP socket row, the owner map, and a fixed rmem_max.
    HostCounters Counters() const
    {
        HostCounters counters;
        AdapterDrops drops;
        drops.interface = "eth1";
        drops.rxMissedErrors = rxMissed;
        counters.adapters.push_back(drops);
        StreamCounters stream;
        stream.camera = kCamera;
        stream.port = kPort;
        stream.packets = packets;
        stream.blocksEnded = frames;
        stream.packetsMissing = missing;
        counters.filter = FilterSnapshot{true, {AdapterFilter{"eth1", true, programId, "kestrine_xdp", {stream}}}};
        // The row is port, inode and drops; it shares the stream's port, and the cases expect its
        // drops on that stream.
        counters.udp.push_back({kPort, socketInode, socketDrops});
        counters.owners[socketInode] = {kReceiver, "receiver"};
        if (receiverHoldsPacketSocket) {
            counters.packetSockets.insert(kPacketSocket);
            counters.owners[kPacketSocket] = {kReceiver, "receiver"};
        }
        counters.rmemMax = 212992;
        return counters;
    }
};

// Passed to StreamAccount::Of as the source of adapter fixes; it returns one command for the
// interface it is asked about, and the adapter case expects that command in its fix.
std::vector<std::string> kFixes(const std::string& interface)
{
    return {"sudo ethtool -G " + interface + " rx 4096"};
}

}  // namespace

TEST(StreamAccount, EachStreamIsJudgedByWhereItsPacketsWereLost)
{
    const struct {
        const char* name;
        Reading before;
        Reading after;
        LossPlace place;
        uint64_t packets, frames, missing, socketDrops;
        const char* fixPart;  // "" for none
    } cases[] = {
        {"nothing lost", {1000, 10}, {2000, 20}, LossPlace::None, 1000, 10, 0, 0, ""},
        {"missing, the adapter clean", {1000, 10}, {1990, 20, 12}, LossPlace::BeforeHost, 990, 10, 12, 0,
         "packet delay"},
        {"missing, the adapter dropped", {1000, 10, 0, 5}, {1990, 20, 12, 20}, LossPlace::Adapter, 990, 10, 12, 0,
         "sudo ethtool -G eth1 rx 4096"},
        {"the socket dropped", {1000, 10, 0, 0, 100}, {2000, 20, 0, 0, 400}, LossPlace::Socket, 1000, 10, 0, 300,
         "sudo sysctl -w net.core.rmem_max=33554432"},
        {"a packet-socket reader's UDP socket overflowed", {1000, 10, 0, 0, 100, 7, kSocket, true},
         {2000, 20, 0, 0, 400, 7, kSocket, true}, LossPlace::NotLoss, 1000, 10, 0, 300, ""},
        {"missing and dropped at the socket: the first place counts", {1000, 10}, {1990, 20, 12, 0, 50},
         LossPlace::BeforeHost, 990, 10, 12, 50, "packet delay"},
        {"the filter reloaded: counted afresh", {90000, 900, 40}, {500, 5, 3, 0, 0, 8}, LossPlace::BeforeHost, 500, 5,
         3, 0, "packet delay"},
        {"a counter went down under the same program", {90000, 900, 40}, {500, 5, 0}, LossPlace::None, 500, 5, 0, 0,
         ""},
        {"the socket reopened: its drops count from zero", {1000, 10, 0, 0, 5000}, {2000, 20, 0, 0, 30, 7, 777},
         LossPlace::Socket, 1000, 10, 0, 30, "receive buffer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each field checked below is a difference between the two readings; in the first case,
        // packets are 2000 - 1000 = 1000 and frames are 20 - 10 = 10.
        const LossAccount account = StreamAccount::Of(c.before.Counters(), c.after.Counters(), kFixes);
        ASSERT_EQ(account.streams.size(), 1u);
        const StreamLoss& stream = account.streams[0];
        EXPECT_EQ(stream.place, c.place);
        EXPECT_EQ(stream.packets, c.packets);
        EXPECT_EQ(stream.frames, c.frames);
        EXPECT_EQ(stream.packetsMissing, c.missing);
        EXPECT_EQ(stream.socketDrops, c.socketDrops);
        // An empty fixPart means the stream must have no fix at all, not merely some fix.
        if (*c.fixPart)
            EXPECT_NE(stream.fix.find(c.fixPart), std::string::npos) << stream.fix;
        else
            EXPECT_EQ(stream.fix, "");
        // Losing() leaves out None and NotLoss, so the packet-socket case keeps its 300 socket
        // drops yet is not listed.
        const bool losing = c.place != LossPlace::None && c.place != LossPlace::NotLoss;
        EXPECT_EQ(account.Losing().size(), losing ? 1u : 0u);
    }
}

TEST(StreamAccount, AnAdapterLosingOnManyStreamsIsCheckedOnce)
{
    Reading before{1000, 10, 0, 5};
    Reading after{1990, 20, 12, 20};
    HostCounters counters = after.Counters();
    // A copy of the first stream moved to the next port, so two streams on eth1 lose through the
    // same adapter.
    StreamCounters second = counters.filter->adapters[0].streams[0];
    second.port = kPort + 1;
    counters.filter->adapters[0].streams.push_back(second);
    int asked = 0;
    // The lambda counts the calls to the fix source before it hands them on to kFixes.
    const LossAccount account = StreamAccount::Of(before.Counters(), counters, [&asked](const std::string& interface) {
        ++asked;
        return kFixes(interface);
    });
    ASSERT_EQ(2u, account.Losing().size());
    for (const StreamLoss* stream : account.Losing())
        EXPECT_NE(std::string::npos, stream->fix.find("sudo ethtool -G eth1 rx 4096")) << stream->fix;
    EXPECT_EQ(1, asked) << "the adapter's checks read the machine once";
}

TEST(StreamAccount, SentencesSayWhereAndWhoAndTheFix)
{
    // Reading{} is all zeros, so the later reading's numbers are the differences themselves: 300
    // socket drops.
    const LossAccount socket = StreamAccount::Of(Reading{}.Counters(), Reading{2000, 20, 0, 0, 300}.Counters(), kFixes);
    EXPECT_EQ(LossVerdict::Sentence(socket.streams[0]).rfind(
                  "Stream from camera 192.0.2.7 to eth1 port 50000: 300 packets dropped by the receiving socket of "
                  "receiver (pid 4242). Fix: a larger receive buffer",
                  0),
              0u)
        << LossVerdict::Sentence(socket.streams[0]);

    // 1988 received plus 12 missing makes the "12 of 2000" that the sentence gives.
    const LossAccount before = StreamAccount::Of(Reading{}.Counters(), Reading{1988, 20, 12}.Counters(), kFixes);
    EXPECT_EQ(LossVerdict::Sentence(before.streams[0]).rfind(
                  "Stream from camera 192.0.2.7 to eth1 port 50000: 12 of 2000 packets lost before this host", 0),
              0u)
        << LossVerdict::Sentence(before.streams[0]);

    Reading packetReader{2000, 20, 0, 0, 300};
    packetReader.receiverHoldsPacketSocket = true;
    const LossAccount notLoss = StreamAccount::Of(Reading{}.Counters(), packetReader.Counters(), kFixes);
    EXPECT_NE(LossVerdict::Sentence(notLoss.streams[0]).find("which is no loss: receiver (pid 4242) reads the stream "
                                                             "through a packet socket"),
              std::string::npos);
}

TEST(StreamAccount, WithoutTheFilterAdaptersAndDroppingSocketsStillShowWithANote)
{
    // The socket drops go from 10 to 60 and rxMissed from 0 to 7.
    HostCounters before = Reading{0, 0, 0, 0, 10}.Counters();
    HostCounters after = Reading{0, 0, 0, 7, 60}.Counters();
    for (HostCounters* counters : {&before, &after}) {
        // With no snapshot, only the adapter and socket counters remain; the problem text is
        // expected in the adapter's note.
        counters->filter.reset();
        counters->filterProblem = "the capture filter is not installed";
        counters->udp.push_back({5353, 1111, 0});  // a socket that dropped nothing is left out
    }
    // This makes Drops() 10: rxMissed rises by 7 and rxDropped by 3.
    after.adapters[0].rxDropped = 3;
    const LossAccount account = StreamAccount::Of(before, after, kFixes);

    ASSERT_EQ(account.adapters.size(), 1u);
    EXPECT_FALSE(account.adapters[0].filtered);
    EXPECT_EQ(account.adapters[0].Drops(), 10u);
    EXPECT_NE(account.adapters[0].note.find("per-stream loss needs the capture filter on eth1 (kestrine-filter enable "
                                            "eth1): the capture filter is not installed"),
              std::string::npos)
        << account.adapters[0].note;
    ASSERT_EQ(account.streams.size(), 1u);
    // With no filter there is no camera address; the stream comes from the socket on kPort alone,
    // with 60 - 10 = 50 drops.
    EXPECT_FALSE(account.streams[0].camera);
    EXPECT_EQ(account.streams[0].port, kPort);
    EXPECT_EQ(account.streams[0].socketDrops, 50u);
    EXPECT_EQ(account.streams[0].place, LossPlace::Socket);
}

TEST(StreamAccount, AdapterAndMachineCountersThatWentDownCountFromZero)
{
    // rxMissed falls from 1,000,000 to 4 and the rcvbuf errors from 500 to 20; a counter that goes
    // down is taken as restarted from zero, so the later value counts, as Delta(25, 10) = 10
    // shows.
    HostCounters before = Reading{0, 0, 0, 1'000'000}.Counters();
    HostCounters after = Reading{0, 0, 0, 4}.Counters();
    before.udpRcvbufErrors = 500;
    after.udpRcvbufErrors = 20;
    const LossAccount account = StreamAccount::Of(before, after, kFixes);
    EXPECT_EQ(account.adapters[0].Drops(), 4u);
    EXPECT_EQ(account.udpRcvbufErrors, 20u);
    EXPECT_EQ(StreamAccount::Delta(10, 25), 15u);
    EXPECT_EQ(StreamAccount::Delta(25, 10), 10u);
}
