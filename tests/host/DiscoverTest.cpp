// kestrine-check --discover and the refusals of --force-ip against a GVCP camera of the
// tests' own (GvcpCamera) behind veth pairs on documentation networks, in the network
// namespace the test program entered (ForceIpMain).
#include "tests/host/GvcpCamera.h"
#include "tests/host/HostTestSupport.h"
#include "tests/support/Process.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <unistd.h>

using namespace HostTest;
using namespace std::chrono_literals;

namespace {

// The camera's MAC in every case except the zero-MAC one.
const std::array<uint8_t, 6> kMac = {0x02, 0x00, 0x5e, 0x00, 0x53, 0x07};
const char* const kMacText = "02:00:5e:00:53:07";

std::string Tool()
{
    return std::string(KESTRINE_BIN_DIR) + "/kestrine-check";
}

// Appends the process id, so "D" with tag "i" under pid 4242 gives "D-4242i". Cameras from runs
// side by side then differ.
std::string Serial(const char* tag)
{
    return std::string(tag) + "-" + std::to_string(::getpid());
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

// Skips unless ForceIpMain has moved the program into a namespace of its own, because the veth
// pairs and addresses must meet no other test's.
TEST(Discover, ListsEachCameraWithItsMacAndWarnsAboutOneOutsideItsNetwork)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "no network namespace of the test's own: " << LoopbackNetwork::Reason();
    // Discovery still lists a camera with the all-zero MAC and exits 0. It adds a note that
    // FORCEIP cannot address it.
    const auto zero = std::array<uint8_t, 6>{};
    const struct {
        const char* what;
        const char* tag;
        const char* cameraAddress;
        std::array<uint8_t, 6> mac;
        int exitCode;
        const char* row;   // after the serial, up to the adapter
        const char* line;  // a note or warning; null: none
    } cases[] = {
        {"inside its network", "i", "192.0.2.7/24", kMac, 0, "ForceIpCam  02:00:5e:00:53:07  192.0.2.7/24", nullptr},
        {"outside its network", "o", "198.51.100.7/24", kMac, 1, "ForceIpCam  02:00:5e:00:53:07  198.51.100.7/24",
         " at 198.51.100.7/24 answered through adapter IF (192.0.2.1/24) from outside its network: it cannot be "
         "opened until its address is changed; right-click the adapter and choose Assign Camera Addresses."},
        {"a zero MAC, inside", "z", "192.0.2.8/24", zero, 0, "ForceIpCam  00:00:00:00:00:00  192.0.2.8/24",
         ": 00:00:00:00:00:00 is no camera's own MAC address, so FORCEIP cannot name the camera."},
    };
    for (const auto& c : cases) {
        // Each case makes its own namespace and camera, tagged so that interface names don't
        // collide, and both live only for this iteration.
        CameraNamespace network("192.0.2.1/24", c.cameraAddress, c.tag);
        ASSERT_EQ("", network.problem()) << c.what;
        const std::string serial = Serial("D") + c.tag;
        GvcpCamera camera(network, serial, c.mac, c.cameraAddress);
        ASSERT_EQ("", camera.problem()) << c.what;
        const std::string interface = network.hostInterface();

        // The same search is run three ways: a table for one adapter, JSON for one adapter, and a
        // table with no adapter named, which must still find the camera.
        const auto table = Process::Run({Tool(), "--discover", interface});
        const auto json = Process::Run({Tool(), "--discover", "--json", interface});
        const auto everywhere = Process::Run({Tool(), "--discover"});

        EXPECT_EQ(c.exitCode, table.exitCode) << c.what << "\n" << table.output;
        EXPECT_TRUE(Contains(table.output, "SERIAL")) << c.what << "\n" << table.output;
        // A row is the serial, two spaces, the case's row text, two spaces and the adapter, on a
        // line of its own.
        EXPECT_TRUE(Contains(table.output, "\n" + serial + "  " + c.row + "  " + interface + "\n"))
            << c.what << "\n" << table.output;
        // Expected lines write the adapter as "IF". The first "IF" is replaced by the real host
        // interface name before matching.
        std::string line = c.line ? c.line : "";
        if (const size_t at = line.find("IF"); at != std::string::npos)
            line.replace(at, 2, interface);
        if (c.line) {
            // The note or warning follows the serial directly on the same line, which is why the
            // expected texts begin with a space or a colon.
            EXPECT_TRUE(Contains(table.output, serial + line + "\n")) << c.what << "\n" << table.output;
        }
        EXPECT_TRUE(Contains(everywhere.output, "\n" + serial + "  ")) << "every interface that is up by default\n"
                                                                       << everywhere.output;
        ASSERT_EQ(c.exitCode, json.exitCode) << c.what << "\n" << json.output;
        const auto document = nlohmann::json::parse(json.output);
        ASSERT_EQ(1u, document["cameras"].size()) << json.output;
        const auto& listed = document["cameras"][0];
        EXPECT_EQ(serial, listed["serial"]);
        EXPECT_EQ(std::string(c.cameraAddress).substr(0, std::string(c.cameraAddress).find('/')), listed["ip"]);
        EXPECT_EQ(24, listed["prefix"]);
        EXPECT_EQ(std::vector<std::string>{interface}, listed["adapters"].get<std::vector<std::string>>());
        // Only the outside-network case, the one that exits 1, carries a warning. The zero-MAC
        // note does not count as one.
        EXPECT_EQ(c.exitCode == 1 ? 1u : 0u, document["warnings"].size()) << json.output;
        EXPECT_EQ(0, document["leftOut"]);
    }
}

// Needs no namespace. Both arguments are refused before any search, with exit status 2 and a
// message naming what was wrong.
TEST(Discover, RefusesWhatItCannotSearch)
{
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--discover", "--jsn"}, "unknown option '--jsn'"},
        {{"--discover", "no-such-if0"}, "no network interface named 'no-such-if0'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {Tool()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const auto result = Process::Run(argv);
        EXPECT_EQ(2, result.exitCode) << result.output;
        EXPECT_TRUE(Contains(result.output, c.says)) << result.output;
    }
}

// Each refusal must exit 2 and print its reason after "kestrine-check: ". The camera is checked
// only once all seven cases are done.
TEST(ForceIp, TheCommandRefusesWhatTheDialogRefusesAndSendsNothing)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "no network namespace of the test's own: " << LoopbackNetwork::Reason();
    CameraNamespace network("192.0.2.1/24", "198.51.100.7/24", "r");
    ASSERT_EQ("", network.problem());
    GvcpCamera camera(network, Serial("FR"), kMac, "198.51.100.7/24");
    ASSERT_EQ("", camera.problem());
    const struct {
        const char* mac;
        const char* address;
        const char* says;
    } cases[] = {
        {kMacText, "192.0.2.1/24", "192.0.2.1 is the adapter's own address."},
        {kMacText, "198.51.100.50/24", "198.51.100.50 is outside the adapter's network 192.0.2.0/24."},
        {kMacText, "192.0.2.0/24", "192.0.2.0 is the network's own address of 192.0.2.0/24."},
        {kMacText, "192.0.2.255/24", "192.0.2.255 is the broadcast address of 192.0.2.0/24."},
        {"00:00:00:00:00:00", "192.0.2.50/24", "00:00:00:00:00:00 is no camera's own MAC address"},
        {"ff:ff:ff:ff:ff:ff", "192.0.2.50/24", "ff:ff:ff:ff:ff:ff is the broadcast MAC address"},
        {"01:00:5e:00:00:01", "192.0.2.50/24", "01:00:5e:00:00:01 is a multicast MAC address"},
    };
    // Cases cover the adapter's own address, one outside its network, the network and broadcast
    // addresses, and the zero, broadcast and multicast MACs.
    for (const auto& c : cases) {
        const auto result =
            Process::Run({Tool(), "--force-ip", c.mac, c.address, "--interface", network.hostInterface()});
        EXPECT_EQ(2, result.exitCode) << c.says << "\n" << result.output;
        EXPECT_TRUE(Contains(result.output, "kestrine-check: " + std::string(c.says))) << result.output;
    }
    std::this_thread::sleep_for(200ms);  // longer than the camera's poll
    // A datagram count of zero shows that the refusals came before anything was sent, not that the
    // camera ignored them.
    EXPECT_EQ(0, camera.datagrams()) << "nothing reached the camera";
    EXPECT_EQ("198.51.100.7/24", camera.address());

    // The valid request comes last, so the counter is shown to work and the zero above carries
    // weight.
    const auto allowed =
        Process::Run({Tool(), "--force-ip", kMacText, "192.0.2.50/24", "--interface", network.hostInterface()});
    EXPECT_EQ(0, allowed.exitCode) << allowed.output;
    EXPECT_GT(camera.datagrams(), 0) << "the camera counts what reaches it";
}

// No camera is started, so nothing answers. The tool exits 1 and suggests a way to give the
// adapter an address.
TEST(ForceIp, NoAnswerSaysWhatToTryNextAndDiscoverySaysWhereNobodyAnswered)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "no network namespace of the test's own: " << LoopbackNetwork::Reason();
    CameraNamespace network("192.0.2.1/24", "198.51.100.7/24", "n");
    ASSERT_EQ("", network.problem());
    const auto result =
        Process::Run({Tool(), "--force-ip", kMacText, "192.0.2.50/24", "--interface", network.hostInterface()});
    EXPECT_EQ(1, result.exitCode) << result.output;
    EXPECT_TRUE(Contains(result.output, ": no answer.\nCheck the camera's power and cable.")) << result.output;
    EXPECT_TRUE(Contains(result.output, "sudo ip addr add ADDRESS/PREFIX dev " + network.hostInterface() + "\n"))
        << result.output;

    const auto nobody = Process::Run({Tool(), "--discover", network.hostInterface()});
    EXPECT_EQ(0, nobody.exitCode) << nobody.output;
    // Discovery that finds nobody is not a failure: exit 0 and exactly this one line.
    EXPECT_EQ("No camera answered through " + network.hostInterface() + ".\n", nobody.output);
}
