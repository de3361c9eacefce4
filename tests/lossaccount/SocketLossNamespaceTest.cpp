// A receiver of the test's own that falls behind, in a network namespace of the test's own:
// the account finds its socket's drops, names its program, and calls them no loss when the
// program also holds a packet socket. The filter's counters are made up here (what was
// sent, nothing missing); kestrine-check, which has no filter counters, shows the socket
// alone with the same verdict.
#include "tests/lossaccount/LossTestSupport.h"

#include "lossaccount/HostCounterReader.h"
#include "lossaccount/StreamAccount.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

constexpr uint16_t kPort = 50000;
constexpr int kDatagrams = 400;

std::string Receiver()
{
    return std::string(KESTRINE_BIN_DIR) + "/slowreceiver";
}

void Send(int count)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string payload(1200, 'x');
    for (int i = 0; i < count; ++i)
        ::sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(fd);
}

FilterSource CountedOnLoopback()
{
    return [](std::string&) -> std::optional<FilterSnapshot> {
        StreamCounters stream;
        stream.camera = INADDR_LOOPBACK;
        stream.port = kPort;
        stream.packets = kDatagrams;
        return FilterSnapshot{true, {AdapterFilter{"lo", true, 1, "kestrine_xdp", {stream}}}};
    };
}

// The account once the kernel has delivered (or dropped) what was sent: loopback hands the
// datagrams on in a soft interrupt, so the drops may show a moment later.
LossAccount AccountAfterDrops()
{
    return LossTest::AccountWhen(
        HostCounterReader(CountedOnLoopback()), {"lo"},
        [](const LossAccount& now) { return !now.streams.empty() && now.streams[0].socketDrops > 0; },
        std::chrono::seconds(10));
}

}  // namespace

TEST(SocketLoss, AReceiverThatFallsBehindLosesAtItsSocketAndIsNamed)
{
    if (!HostTest::LoopbackNetwork::Private())
        GTEST_SKIP() << "needs a network namespace of the test's own: " << HostTest::LoopbackNetwork::Reason();
    BackgroundProgram receiver({Receiver(), "127.0.0.1", std::to_string(kPort), "2048", "50"});
    ASSERT_TRUE(LossTest::WaitForOutput(receiver, "ready\n")) << receiver.Output();
    Send(kDatagrams);

    const LossAccount account = AccountAfterDrops();
    ASSERT_EQ(account.streams.size(), 1u);
    const StreamLoss& stream = account.streams[0];
    EXPECT_EQ(stream.place, LossPlace::Socket);
    EXPECT_EQ(stream.packetsMissing, 0u);
    EXPECT_GT(stream.socketDrops, 0u);
    EXPECT_LE(stream.socketDrops, static_cast<uint64_t>(kDatagrams));
    ASSERT_EQ(stream.owners.size(), 1u);
    EXPECT_EQ(stream.owners[0].program, "slowreceiver");
    EXPECT_EQ(stream.owners[0].pid, receiver.Pid());
    EXPECT_NE(stream.fix.find("SO_RCVBUF"), std::string::npos) << stream.fix;

    // The command, without any filter counters, shows the socket alone with the same verdict.
    const auto result = LossTest::Run({LossTest::CheckProgram(), "--streams", "--json", "lo"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    const auto report = nlohmann::json::parse(result.output);
    ASSERT_EQ(report["streams"].size(), 1u) << report.dump(2);
    EXPECT_EQ(report["streams"][0]["port"], kPort);
    EXPECT_TRUE(report["streams"][0]["camera"].is_null());
    EXPECT_EQ(report["streams"][0]["loss"], "socket");
    EXPECT_EQ(report["streams"][0]["socket_drops"], stream.socketDrops);
    EXPECT_EQ(report["streams"][0]["programs"][0]["program"], "slowreceiver");
}

TEST(SocketLoss, AReceiverThatAlsoHoldsAPacketSocketOverflowsWithoutLoss)
{
    if (!HostTest::LoopbackNetwork::Private())
        GTEST_SKIP() << "needs a network namespace of the test's own: " << HostTest::LoopbackNetwork::Reason();
    BackgroundProgram receiver({Receiver(), "127.0.0.1", std::to_string(kPort), "2048", "50", "--packet"});
    ASSERT_TRUE(LossTest::WaitForOutput(receiver, "ready\n")) << receiver.Output();
    Send(kDatagrams);

    const LossAccount account = AccountAfterDrops();
    ASSERT_EQ(account.streams.size(), 1u);
    EXPECT_GT(account.streams[0].socketDrops, 0u);
    EXPECT_TRUE(account.streams[0].ownerReadsPacketSocket);
    EXPECT_EQ(account.streams[0].place, LossPlace::NotLoss);
    EXPECT_TRUE(account.Losing().empty());
}
