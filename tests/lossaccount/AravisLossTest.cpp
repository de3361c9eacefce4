// The loss account on a real receive path: Aravis's fake camera streams across a veth pair
// to arv-camera-test with the capture filter on the receiving end and 1 % of the stream
// dropped by an nftables rule on the camera's side. The account must place the loss before
// this host, count as missing what the rule dropped (but for the very last frame, whose end
// never comes), and find nothing lost at the socket: arv-camera-test reads through a packet
// socket, so its UDP socket's overflow is no loss.
#include "tests/lossaccount/LossTestSupport.h"
#include "tests/host/BackgroundProgram.h"
#include "tests/xdpfilter/FilterNamespace.h"
#include "tests/xdpfilter/LossyCamera.h"

#include "lossaccount/HostCounterReader.h"
#include "lossaccount/MachineFilter.h"
#include "lossaccount/StreamAccount.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

const std::string kFilterProgram = FilterNamespace::Program();
constexpr uint64_t kPackets = 20000;
constexpr int kLossPerMille = 10;

// The account of the camera's link since the filter began, once its one stream has
// `packets`; none when it never got there.
std::optional<LossAccount> AccountOnceStreamed(uint64_t packets)
{
    const auto streamed = [packets](const LossAccount& account) {
        return account.streams.size() == 1 && account.streams[0].packets >= packets;
    };
    LossAccount account = LossTest::AccountWhen(HostCounterReader(MachineFilter::Source()),
                                                {LossyCamera::kHostInterface}, streamed, std::chrono::seconds(60));
    return streamed(account) ? std::optional<LossAccount>(std::move(account)) : std::nullopt;
}

}  // namespace

TEST(AravisLoss, LossOnTheCamerasSideIsPlacedBeforeTheHostAndNoneAtTheSocket)
{
    if (!FilterNamespace::Problem().empty())
        GTEST_SKIP() << FilterNamespace::Problem();
    if (LossTest::Find("arv-camera-test-0.8").empty())
        GTEST_SKIP() << "arv-camera-test-0.8 is not installed (Debian package aravis-tools)";
    LossyCamera camera(1500, kLossPerMille);
    ASSERT_EQ("", camera.problem());
    ASSERT_EQ(0, LossTest::Run({kFilterProgram, "install"}).exitCode);
    const auto enabled = LossTest::Run({kFilterProgram, "enable", LossyCamera::kHostInterface});
    ASSERT_EQ(0, enabled.exitCode) << enabled.output;
    ASSERT_TRUE(camera.Start()) << camera.problem();
    // No resends: a resent packet dropped again would count at the rule, never as missing.
    BackgroundProgram receiver({LossTest::Find("arv-camera-test-0.8"), "--duration=120", "--no-packet-resend",
                                "--width=1024", "--height=1024", "--gv-packet-size=1400"});
    const bool streamed = AccountOnceStreamed(kPackets).has_value();
    camera.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The final counts with the camera silent, while the receiver still holds its sockets.
    const std::optional<LossAccount> account = AccountOnceStreamed(kPackets);
    const auto command = LossTest::Run({LossTest::CheckProgram(), "--streams", "--json", LossyCamera::kHostInterface});
    const int64_t dropped = camera.Dropped();
    receiver.Signal(SIGINT);
    receiver.Wait(5000);
    LossTest::Run({kFilterProgram, "remove"});
    ASSERT_TRUE(streamed && account) << "the filter did not count " << kPackets
                                     << " packets of one stream; the receiver said:\n"
                                     << receiver.Output();

    const StreamLoss& stream = account->streams[0];
    std::fprintf(stderr, "%llu packets, %llu missing, %lld dropped by the rule, %llu dropped at the socket\n",
                 static_cast<unsigned long long>(stream.packets), static_cast<unsigned long long>(stream.packetsMissing),
                 static_cast<long long>(dropped), static_cast<unsigned long long>(stream.socketDrops));
    ASSERT_GT(dropped, 0);
    EXPECT_EQ(stream.place, LossPlace::BeforeHost) << stream.fix;
    ASSERT_EQ(account->adapters.size(), 1u);
    EXPECT_EQ(account->adapters[0].note, "") << "the adapter's counters are read and the filter is on it";
    EXPECT_EQ(stream.adapterDrops, 0u);
    const uint64_t lastFrame = stream.packets / std::max<uint64_t>(stream.frames, 1) + 1;
    EXPECT_LE(stream.packetsMissing, static_cast<uint64_t>(dropped));
    EXPECT_LE(static_cast<uint64_t>(dropped) - stream.packetsMissing, lastFrame)
        << "more was dropped than the last frame holds: dropped " << dropped << ", missing " << stream.packetsMissing;
    EXPECT_TRUE(stream.socketDrops == 0 || stream.ownerReadsPacketSocket)
        << stream.socketDrops << " dropped at a socket of a program without a packet socket";
    EXPECT_NE(stream.fix.find("packet delay"), std::string::npos) << stream.fix;

    // kestrine-check says the same.
    EXPECT_EQ(command.exitCode, 1) << command.output;
    const auto report = nlohmann::json::parse(command.output, nullptr, false);
    ASSERT_TRUE(report.is_object()) << command.output;
    ASSERT_EQ(report["streams"].size(), 1u) << report.dump(2);
    EXPECT_EQ(report["streams"][0]["camera"], LossyCamera::kAddress);
    EXPECT_EQ(report["streams"][0]["loss"], "before the host");
    EXPECT_EQ(report["streams"][0]["packets_missing"], stream.packetsMissing);
    EXPECT_EQ(report["adapters"][0]["filtered"], true);
}
