// A receiver of the test's own that falls behind, with the real capture filter: a stream of
// crafted GigE Vision packets comes across a veth pair from a namespace of the test's own
// (its port registered as a receiver registers it, by a GVCP write of SCP0 to the camera),
// to a tiny, slowly read UDP socket. The account must find the loss at the socket, name the
// program, and find nothing missing at the filter.
#include "tests/lossaccount/LossTestSupport.h"
#include "tests/xdpfilter/FilterNamespace.h"
#include "tests/xdpfilter/GvspFrames.h"

#include "lossaccount/HostCounterReader.h"
#include "lossaccount/MachineFilter.h"
#include "lossaccount/LossVerdict.h"
#include "lossaccount/StreamAccount.h"
#include "netcheck/Ipv4Network.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

const std::string kFilterProgram = FilterNamespace::Program();
const std::string kHost = "kls0";
const std::string kCameraEnd = "klc0";
const std::string kCameraNetns = "kestrine-loss-camera-" + std::to_string(::getpid());
constexpr const char* kHostAddress = "198.51.100.1";
constexpr const char* kCameraAddress = "198.51.100.10";
constexpr uint16_t kPort = 50010;
constexpr int kBlocks = 20;
constexpr int kPayloadsPerBlock = 30;
constexpr uint64_t kPackets = kBlocks * (kPayloadsPerBlock + 2);

// The camera's end of a veth pair in a namespace of its own; empty when ready.
std::string MakeCameraLink()
{
    std::string problem;
    const std::vector<std::vector<std::string>> steps = {
        {"ip", "netns", "add", kCameraNetns},
        {"ip", "link", "add", kHost, "type", "veth", "peer", "name", kCameraEnd},
        {"ip", "link", "set", kCameraEnd, "netns", kCameraNetns},
        {"ip", "addr", "add", std::string(kHostAddress) + "/24", "dev", kHost},
        {"ip", "link", "set", kHost, "up"},
        {"ip", "netns", "exec", kCameraNetns, "ip", "addr", "add", std::string(kCameraAddress) + "/24", "dev", kCameraEnd},
        {"ip", "netns", "exec", kCameraNetns, "ip", "link", "set", kCameraEnd, "up"},
    };
    for (const auto& step : steps) {
        if (!HostTest::RunStep(step, problem))
            return problem;
    }
    return "";
}

// What a receiver sends the camera to have its stream sent to kPort.
void RegisterStream()
{
    const GvspFrames::Bytes command = GvspFrames::WriteReg({{0x0d00, kPort}});
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in camera{};
    camera.sin_family = AF_INET;
    camera.sin_port = htons(3956);
    ::inet_pton(AF_INET, kCameraAddress, &camera.sin_addr);
    ::sendto(fd, command.data(), command.size(), 0, reinterpret_cast<sockaddr*>(&camera), sizeof camera);
    ::close(fd);
}

// The camera's stream, every packet there: a file of datagrams, each after its 2-byte
// length, which a sender inside the camera's namespace sends in turn.
std::string StreamFile()
{
    const std::string path = ::testing::TempDir() + "/kestrine-stream-" + std::to_string(::getpid());
    std::ofstream out(path, std::ios::binary);
    for (uint16_t block = 1; block <= kBlocks; ++block) {
        std::vector<GvspFrames::Bytes> packets{GvspFrames::StandardPacket(block, GvspFrames::kLeader, 0)};
        for (uint32_t id = 1; id <= kPayloadsPerBlock; ++id)
            packets.push_back(GvspFrames::StandardPacket(block, GvspFrames::kPayload, id, 1000));
        packets.push_back(GvspFrames::StandardPacket(block, GvspFrames::kTrailer, kPayloadsPerBlock + 1));
        for (const auto& packet : packets) {
            out.put(static_cast<char>(packet.size() >> 8)).put(static_cast<char>(packet.size() & 0xff));
            out.write(reinterpret_cast<const char*>(packet.data()), static_cast<std::streamsize>(packet.size()));
        }
    }
    return path;
}

const char* const kSender = R"(
import socket, sys
data = open(sys.argv[1], 'rb').read()
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
at = 0
while at < len(data):
    size = data[at] << 8 | data[at + 1]
    s.sendto(data[at + 2:at + 2 + size], (sys.argv[2], int(sys.argv[3])))
    at += 2 + size
)";

}  // namespace

TEST(SlowReceiverWithFilter, LosesAtItsSocketWithNothingMissingAtTheFilter)
{
    if (!FilterNamespace::Problem().empty())
        GTEST_SKIP() << FilterNamespace::Problem();
    if (LossTest::Find("python3").empty())
        GTEST_SKIP() << "python3 is not installed";
    const std::string link = MakeCameraLink();
    ASSERT_EQ(link, "");
    ASSERT_EQ(0, LossTest::Run({kFilterProgram, "install"}).exitCode);
    const auto enabled = LossTest::Run({kFilterProgram, "enable", kHost});
    ASSERT_EQ(0, enabled.exitCode) << enabled.output;
    BackgroundProgram receiver({std::string(KESTRINE_BIN_DIR) + "/slowreceiver", kHostAddress, std::to_string(kPort),
                                "2048", "50"});
    ASSERT_TRUE(LossTest::WaitForOutput(receiver, "ready\n")) << receiver.Output();
    RegisterStream();
    const std::string stream = StreamFile();
    const auto sent = LossTest::Run({"ip", "netns", "exec", kCameraNetns, LossTest::Find("python3"), "-c", kSender,
                                     stream, kHostAddress, std::to_string(kPort)});
    ASSERT_EQ(sent.exitCode, 0) << sent.output;

    const LossAccount account = LossTest::AccountWhen(
        HostCounterReader(MachineFilter::Source()), {kHost},
        [](const LossAccount& now) {
            return now.streams.size() == 1 && now.streams[0].packets == kPackets && now.streams[0].socketDrops > 0;
        },
        std::chrono::seconds(10));
    LossTest::Run({kFilterProgram, "remove"});
    LossTest::Run({"ip", "netns", "del", kCameraNetns});
    LossTest::Run({"ip", "link", "del", kHost});
    ::unlink(stream.c_str());

    ASSERT_EQ(account.streams.size(), 1u) << "the filter counts the registered stream";
    const StreamLoss& counted = account.streams[0];
    ASSERT_TRUE(counted.camera);
    EXPECT_EQ(Ipv4Network::AddressText(*counted.camera), kCameraAddress);
    EXPECT_EQ(counted.packets, kPackets);
    EXPECT_EQ(counted.frames, static_cast<uint64_t>(kBlocks));
    EXPECT_EQ(counted.packetsMissing, 0u);
    EXPECT_GT(counted.socketDrops, 0u);
    EXPECT_EQ(counted.place, LossPlace::Socket);
    ASSERT_EQ(counted.owners.size(), 1u);
    EXPECT_EQ(counted.owners[0].program, "slowreceiver");
    EXPECT_EQ(counted.owners[0].pid, receiver.Pid());
}
