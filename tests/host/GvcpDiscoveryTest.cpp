// GigE Vision discovery of the stand-in SDK without a camera: the acknowledgement parser with
// a table of bad packets, and the discovery socket fed malformed, short and foreign packets
// by a responder of the test on loopback.
#include "tests/host/GvcpResponder.h"
#include "tests/host/GvcpTestPackets.h"
#include "tests/host/HostTestSupport.h"

#include "gvcp/GvcpAck.h"
#include "hostnet/GvcpDiscovery.h"
#include "hostnet/HostInterfaces.h"


#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using GvcpTestPackets::Ack;
using GvcpTestPackets::AckFields;
using Responder = GvcpTestPackets::GvcpResponder;
// A pointer to the static member, so tests can write `RequestIdOf(command)` directly.
constexpr auto RequestIdOf = &Responder::RequestIdOf;

namespace {

using Bytes = std::vector<uint8_t>;

// Returns a default HostInterface with an empty name when "lo" is not listed.
HostInterface Loopback()
{
    const auto all = HostInterfaces::List();
    const HostInterface* lo = HostTest::FindInterface(all, "lo");
    return lo ? *lo : HostInterface();
}

}  // namespace

// ---- GVCP packets ----------------------------------------------------------------------

TEST(Gvcp, DiscoveryCommandIsTheStandardHeader)
{
    const auto command = Gvcp::DiscoveryCommand(0x1234);
    // The request id 0x1234 appears in the last two bytes, high byte first. Bytes 4–5, the length,
    // are zero because the command carries no payload.
    EXPECT_EQ((std::array<uint8_t, 8>{0x42, 0x11, 0x00, 0x02, 0x00, 0x00, 0x12, 0x34}), command);
}

TEST(GvcpAck, ReadsEveryFieldOfTheAcknowledgement)
{
    AckFields fields;
    fields.userName = "bench left";
    fields.gateway = 0xC0000201;
    // Passing 256 as the size relies on the default acknowledgement being 8 header bytes plus a
    // 0xF8 payload. The length cases below, 0xF7 and 0xF9, sit just either side of that payload.
    const auto ack = GvcpAck::Parse(Ack(0x0102, fields).data(), 256, 0x0102);
    ASSERT_TRUE(ack);
    EXPECT_EQ(2, ack->specMajor);
    EXPECT_EQ(0, ack->specMinor);
    EXPECT_EQ(0x80000001u, ack->deviceMode);
    EXPECT_EQ("00:11:1c:f0:12:34", ack->macText());
    EXPECT_EQ(7u, ack->ipConfigOptions);
    EXPECT_EQ(4u, ack->ipConfigCurrent);
    EXPECT_EQ(0x7F000001u, ack->currentIp);
    EXPECT_EQ(0xFF000000u, ack->subnetMask);
    EXPECT_EQ(0xC0000201u, ack->gateway);
    EXPECT_EQ("Aravis", ack->manufacturer);
    EXPECT_EQ("Fake", ack->model);
    EXPECT_EQ("0.8.26", ack->deviceVersion);
    EXPECT_EQ("none", ack->manufacturerInfo);
    EXPECT_EQ("GV01", ack->serial);
    EXPECT_EQ("bench left", ack->userName);
}

TEST(GvcpAck, TextsEndAtTheirFieldAndAreMadePrintable)
{
    AckFields fields;
    // The serial field is 16 bytes, so the 20 characters are cut to the first 16 and no terminator
    // is present.
    fields.serial = "0123456789ABCDEFGHIJ";  // longer than its 16 bytes: no NUL at all
    // The length 6 keeps "Cam" plus the bytes 0x01, 0x7f and 0xff. Each of those is expected back
    // as '?'.
    fields.model = std::string("Cam\x01\x7f\xff", 6) + "X";
    fields.manufacturer = std::string(32, 'M');
    auto packet = Ack(7, fields);
    const auto ack = GvcpAck::Parse(packet.data(), packet.size(), 7);
    ASSERT_TRUE(ack);
    EXPECT_EQ("0123456789ABCDEF", ack->serial);
    EXPECT_EQ("Cam???X", ack->model);
    // 32 'M's fill the manufacturer field with no terminator, so the parser must stop at the
    // field's end rather than at a NUL.
    EXPECT_EQ(std::string(32, 'M'), ack->manufacturer) << "and does not run on into the model";
}

TEST(GvcpAck, BadPacketsAreNoAcknowledgement)
{
    const uint16_t id = 0x4711;
    const Bytes good = Ack(id);
    // Copies the good packet and applies `change`, for cases that differ from it in a few bytes.
    auto with = [&](auto change) {
        Bytes p = good;
        change(p);
        return p;
    };
    AckFields errorStatus, readRegAck, wrongLength, longLength;
    errorStatus.status = 0x8001;  // GEV_STATUS_NOT_IMPLEMENTED
    readRegAck.answer = 0x0081;
    // 0xF7 and 0xF9 are one below and one above the default payload length.
    wrongLength.length = 0xF7;
    longLength.length = 0xF9;
    const auto command = Gvcp::DiscoveryCommand(id);
    // Each case pairs a label, which is printed on failure, with the packet to parse.
    const struct {
        const char* what;
        Bytes packet;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x00}},
        {"seven bytes", Bytes(good.begin(), good.begin() + 7)},
        {"the header alone", Bytes(good.begin(), good.begin() + 8)},
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"half a payload", Bytes(good.begin(), good.begin() + 8 + 0x7C)},
        {"an error status", Ack(id, errorStatus)},
        {"another answer", Ack(id, readRegAck)},
        {"the command itself", Bytes(command.begin(), command.end())},
        {"the command padded", with([&](Bytes& p) { std::copy(command.begin(), command.end(), p.begin()); })},
        {"another request's answer", Ack(id + 1)},
        {"request id 0", Ack(0)},
        {"length below the payload", Ack(id, wrongLength)},
        {"length beyond the datagram", Ack(id, longLength)},
        {"length 0xFFFF", with([](Bytes& p) { p[4] = p[5] = 0xFF; })},
        {"all ones", Bytes(256, 0xFF)},
        {"all zeros", Bytes(256, 0x00)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(GvcpAck::Parse(c.packet.data(), c.packet.size(), id)) << c.what;
    // A null pointer with a non-zero size must be rejected, not read.
    EXPECT_FALSE(GvcpAck::Parse(nullptr, 256, id)) << "no data";

    // The fixed seed makes the 2000 noise packets, each 0 to 599 bytes long, the same on every
    // run.
    std::mt19937 random(9);
    for (int i = 0; i < 2000; ++i) {
        Bytes noise(random() % 600);
        for (auto& byte : noise)
            byte = static_cast<uint8_t>(random());
        EXPECT_FALSE(GvcpAck::Parse(noise.data(), noise.size(), id)) << "noise " << i;
    }

    // Padding past the declared length up to 1400 bytes must still parse as the good
    // acknowledgement.
    Bytes longer = good;
    longer.resize(1400, 0xEE);
    EXPECT_TRUE(GvcpAck::Parse(longer.data(), longer.size(), id)) << "bytes past the length are ignored";
}

// ---- GvcpDiscovery against a responder of the test ---------------------------------------

TEST(GvcpDiscovery, MalformedShortAndForeignPacketsOnTheSocketAreIgnored)
{
    // Everything below talks over loopback, so the test cannot run without it.
    const HostInterface lo = Loopback();
    ASSERT_FALSE(lo.name.empty());
    AckFields goodFields, foreignFields;
    goodFields.serial = "GOOD-1";
    goodFields.model = "KV-GX1300C";
    goodFields.manufacturer = "Qvpellix";
    foreignFields.serial = "FOREIGN";
    // The callback runs for each command the responder receives, with the socket it arrived on and
    // the sender's address.
    Responder responder([&](int fd, const Bytes& command, const sockaddr_in& from) {
        const uint16_t id = RequestIdOf(command);
        AckFields errorStatus;
        errorStatus.status = 0x8006;
        errorStatus.serial = "ERROR-STATUS";
        AckFields stale;
        stale.serial = "STALE";
        // 3000 bytes, larger than the acknowledgement.
        Bytes huge(3000, 0xA5);
        Bytes truncated = Ack(id, goodFields);
        truncated.resize(100);
        // The junk is sent both before and after the good answers, so the socket must skip it on
        // either side of a valid reply.
        const std::vector<Bytes> junk = {{},
                                         {0x42},
                                         Bytes(7, 0),
                                         Bytes(command),
                                         truncated,
                                         huge,
                                         Ack(id, errorStatus),
                                         Ack(static_cast<uint16_t>(id + 1), stale),
                                         Bytes(256, 0xFF)};
        for (const auto& packet : junk)
            Responder::Send(fd, packet, from);
        // Port 0 binds an ephemeral port. A correct answer from that other source port must not be
        // counted as a camera.
        const int foreign = Responder::Bind(0);  // right answer, wrong port
        Responder::Send(foreign, Ack(id, foreignFields), from);
        ::close(foreign);
        Responder::Send(fd, Ack(id, goodFields), from);
        // The same answer arriving twice must still give one camera.
        Responder::Send(fd, Ack(id, goodFields), from);  // twice
        for (const auto& packet : junk)
            Responder::Send(fd, packet, from);
    });

    const auto cameras = GvcpDiscovery::Run({lo}, 400ms, responder.port());

    ASSERT_EQ(1u, cameras.size());
    EXPECT_EQ("GOOD-1", cameras[0].ack.serial);
    EXPECT_EQ("KV-GX1300C", cameras[0].ack.model);
    EXPECT_EQ("Qvpellix", cameras[0].ack.manufacturer);
    // The key joins the MAC text from the default fields with the serial.
    EXPECT_EQ("00:11:1c:f0:12:34/GOOD-1", cameras[0].key);
    EXPECT_EQ(std::vector<std::string>{lo.guid}, cameras[0].interfaceGuids);
    const auto commands = responder.commands();
    // Only one command reaches the responder, because lo is the single interface given.
    ASSERT_EQ(1u, commands.size()) << "one command, to lo's own address";
    EXPECT_EQ(8u, commands[0].size());
    // Only the first six bytes are compared; the request id varies, so it is checked separately to
    // be non-zero.
    EXPECT_EQ(Bytes({0x42, 0x11, 0x00, 0x02, 0x00, 0x00}), Bytes(commands[0].begin(), commands[0].begin() + 6));
    EXPECT_NE(0, RequestIdOf(commands[0]));

    // The socket is closed and the next discovery starts clean, with a new request id.
    const auto again = GvcpDiscovery::Run({lo}, 200ms, responder.port());
    // A second run over the same responder must again find the camera.
    ASSERT_EQ(1u, again.size());
    ASSERT_EQ(2u, responder.commands().size());
    // Consecutive runs must use different request ids.
    EXPECT_NE(RequestIdOf(responder.commands()[0]), RequestIdOf(responder.commands()[1]));
}

TEST(GvcpDiscovery, WaitsForTheTimeoutAndNoLonger)
{
    const HostInterface lo = Loopback();
    AckFields late, later;
    late.serial = "LATE";
    late.mac = {0, 0, 0, 0, 0, 1};
    later.serial = "TOO-LATE";
    Responder responder([&](int fd, const Bytes& command, const sockaddr_in& from) {
        // The first answer arrives about 150 ms after the command, inside the 300 ms timeout. The
        // second arrives about 450 ms after, outside it.
        std::this_thread::sleep_for(150ms);
        Responder::Send(fd, Ack(RequestIdOf(command), late), from);
        std::this_thread::sleep_for(300ms);
        Responder::Send(fd, Ack(RequestIdOf(command), later), from);
    });
    const auto start = std::chrono::steady_clock::now();
    const auto cameras = GvcpDiscovery::Run({lo}, 300ms, responder.port());
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(1u, cameras.size());
    EXPECT_EQ("LATE", cameras[0].ack.serial);
    // The run must use its whole timeout, yet return before the late answer would arrive.
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 450ms);
}

TEST(GvcpDiscovery, NothingIsSentThroughAnInterfaceNotGiven)
{
    const HostInterface lo = Loopback();
    Responder responder([](int fd, const Bytes& command, const sockaddr_in& from) {
        Responder::Send(fd, Ack(RequestIdOf(command)), from);
    });
    const auto start = std::chrono::steady_clock::now();
    // An empty interface list must return at once instead of waiting out the timeout.
    EXPECT_TRUE(GvcpDiscovery::Run({}, 300ms, responder.port()).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms) << "nothing to wait for";

    HostInterface down = lo;  // lo as if it were down, and one without IPv4
    // Clearing IFF_UP marks the copy of lo as down while keeping its addresses.
    down.flags &= ~static_cast<unsigned>(IFF_UP);
    HostInterface noIpv4 = lo;
    noIpv4.ipv4.clear();
    EXPECT_TRUE(GvcpDiscovery::Run({down, noIpv4}, 100ms, responder.port()).empty());
    // Gives any command that might have been sent time to reach the responder before checking that
    // none arrived.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(responder.commands().empty());
}

TEST(GvcpDiscovery, ACameraAnsweringThroughTwoInterfacesIsOneCameraWithBoth)
{
    const HostInterface lo = Loopback();
    HostInterface twin = lo;  // lo again under another GUID: two ways to the same camera
    twin.guid = "{TWIN}";
    Responder responder([](int fd, const Bytes& command, const sockaddr_in& from) {
        Responder::Send(fd, Ack(RequestIdOf(command)), from);
    });
    const auto cameras = GvcpDiscovery::Run({lo, twin}, 200ms, responder.port());
    ASSERT_EQ(1u, cameras.size());
    // Both GUIDs are kept, in the order the interfaces were given.
    EXPECT_EQ((std::vector<std::string>{lo.guid, "{TWIN}"}), cameras[0].interfaceGuids);
}

TEST(GvcpDiscovery, KeepsAtMostItsLimitOfCamerasAndCountsTheOthers)
{
    const HostInterface lo = Loopback();
    // 88 more cameras answer than the limit allows.
    const size_t answering = GvcpDiscovery::kMaxCameras + 88;
    Responder responder([answering](int fd, const Bytes& command, const sockaddr_in& from) {
        Responder::AnswerAsCameras(fd, command, from, answering, "MANY-");
        AckFields again;  // a camera already kept, answering twice, is no extra one
        again.serial = "MANY-0";
        again.mac = {0x02, 0, 0, 0, 0, 0};
        Responder::Send(fd, Ack(RequestIdOf(command), again), from);
    });
    size_t leftOut = 0;
    // `leftOut` receives the number of distinct cameras beyond the limit. The long timeout leaves
    // room for every answer to arrive.
    const auto cameras = GvcpDiscovery::Run({lo}, 1000ms, responder.port(), &leftOut);
    EXPECT_EQ(GvcpDiscovery::kMaxCameras, cameras.size());
    // The repeated answer from a camera already kept does not raise the count, so exactly 88 are
    // left out.
    EXPECT_EQ(88u, leftOut);
}
