// The filter on a real receive path: Aravis's fake camera streams across a veth pair to
// arv-camera-test in the tests' own namespace, with the filter on the receiving end and 1 %
// of the stream dropped on the camera's side. The filter must count as missing exactly
// what the rule dropped, except what fell in the very last frame, whose end never comes.
#include "tests/host/BackgroundProgram.h"
#include "tests/xdpfilter/FilterNamespace.h"
#include "tests/xdpfilter/LossyCamera.h"

#include "tests/host/HostTestSupport.h"
#include "xdpfilter/KernelSnapshot.h"
#include "xdpfilter/SnapshotJson.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <thread>

namespace {

const std::string kFilterProgram = FilterNamespace::Program();
constexpr uint64_t kPackets = 20000;
constexpr int kLossPerMille = 10;

// The one stream the filter counts on the camera's link, once it has `packets`.
bool WaitForStream(uint64_t packets, StreamCounters& stream)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        FilterSnapshot snapshot;
        std::string problem;
        KernelSnapshot::Read(FilterPins(FilterNamespace::PinRoot()), snapshot, problem);
        for (const AdapterFilter& adapter : snapshot.adapters) {
            if (adapter.interface == LossyCamera::kHostInterface && adapter.streams.size() == 1 &&
                adapter.streams[0].packets >= packets) {
                stream = adapter.streams[0];
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void CountsWhatTheRuleDropped(int mtu, const std::string& packetSize)
{
    if (!FilterNamespace::Problem().empty())
        GTEST_SKIP() << FilterNamespace::Problem();
    if (HostTest::FindProgram("arv-camera-test-0.8").empty())
        GTEST_SKIP() << "arv-camera-test-0.8 is not installed (Debian package aravis-tools)";
    LossyCamera camera(mtu, kLossPerMille);
    ASSERT_EQ("", camera.problem());
    ASSERT_EQ(0, HostTest::Run({kFilterProgram, "install"}).exitCode);
    const auto enabled = HostTest::Run({kFilterProgram, "enable", LossyCamera::kHostInterface});
    ASSERT_EQ(0, enabled.exitCode) << enabled.output;
    ASSERT_TRUE(camera.Start()) << camera.problem();
    // No resends: a resent packet dropped again would count at the rule, never as missing.
    BackgroundProgram receiver({HostTest::FindProgram("arv-camera-test-0.8"), "--duration=120", "--no-packet-resend",
                                "--width=1024", "--height=1024", "--gv-packet-size=" + packetSize});
    StreamCounters stream;
    const bool streamed = WaitForStream(kPackets, stream);
    camera.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    WaitForStream(kPackets, stream);  // the final counts, the camera silent
    const int64_t dropped = camera.Dropped();
    receiver.Signal(SIGINT);
    receiver.Wait(5000);
    HostTest::Run({kFilterProgram, "remove"});
    ASSERT_TRUE(streamed) << "the filter did not count " << kPackets << " packets of one stream; the receiver said:\n"
                          << receiver.Output();

    std::fprintf(stderr, "MTU %d: %llu packets, %llu missing, %lld dropped by the rule\n", mtu,
                 static_cast<unsigned long long>(stream.packets), static_cast<unsigned long long>(stream.packetsMissing),
                 static_cast<long long>(dropped));
    EXPECT_EQ(LossyCamera::kAddress, SnapshotJson::AddressText(stream.camera));
    ASSERT_GT(dropped, 0);
    const uint64_t perBlock = stream.packets / stream.blocksBegun + 1;
    EXPECT_LE(stream.packetsMissing, static_cast<uint64_t>(dropped));
    EXPECT_LE(static_cast<uint64_t>(dropped) - stream.packetsMissing, perBlock)
        << "more was lost than the last frame holds: dropped " << dropped << ", missing " << stream.packetsMissing;
    EXPECT_EQ(0u, stream.packetsLate);
    EXPECT_EQ(0u, stream.blocksMissing);
    EXPECT_GE(stream.blocksEnded + 1, stream.blocksBegun);
    EXPECT_GT(stream.bytes / stream.packets, std::stoul(packetSize) / 2) << "whole frames are counted";
}

}  // namespace

TEST(FilterEndToEnd, CountsAsMissingWhatIsDroppedOnTheCamerasSideAt1500)
{
    CountsWhatTheRuleDropped(1500, "1400");
}

TEST(FilterEndToEnd, CountsAsMissingWhatIsDroppedOnTheCamerasSideAtMtu9000)
{
    CountsWhatTheRuleDropped(9000, "8000");
}
