// kestrine-check's verdicts against what discovery finds, in a network namespace of the test
// program's own (OwnNamespaceMain) joined by a veth pair to a camera of the tests' own
// (GvcpCamera): the reverse-path filter and the firewall warn exactly when the camera stays
// hidden, and the fix they print, run as printed, brings it back and makes them pass. A
// link without carrier fails, and a printed fix for a name full of shell syntax runs only
// the command it names.
#include "tests/host/GvcpCamera.h"
#include "tests/host/HostTestSupport.h"
#include "tests/netcheck/VethPair.h"

#include "hostnet/GvcpDiscovery.h"
#include "hostnet/HostInterfaces.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>

#include <unistd.h>

using HostTest::CameraNamespace;
using HostTest::CommandResult;
using HostTest::GvcpCamera;
using HostTest::LoopbackNetwork;
using namespace std::chrono_literals;

namespace {

const std::string kCheckProgram = std::string(KESTRINE_BIN_DIR) + "/kestrine-check";
const std::array<uint8_t, 6> kMac = {0x02, 0x00, 0x5e, 0x00, 0x53, 0x27};

std::string Serial(const char* tag)
{
    return std::string(tag) + "-" + std::to_string(::getpid());
}

bool Discovers(const std::string& interfaceName, const std::string& serial)
{
    const auto all = HostInterfaces::List();
    const HostInterface* interface = HostTest::FindInterface(all, interfaceName);
    if (!interface)
        return false;
    for (const auto& camera : GvcpDiscovery::Run({*interface}, 500ms)) {
        if (camera.key.find(serial) != std::string::npos)
            return true;
    }
    return false;
}

// kestrine-check's check `id` of one interface, as --json reports it; run through `prefix`.
nlohmann::json CheckOf(const std::string& interfaceName, const std::string& id, std::vector<std::string> prefix = {})
{
    prefix.insert(prefix.end(), {kCheckProgram, "--json", interfaceName});
    const CommandResult result = HostTest::Run(prefix);
    const auto report = nlohmann::json::parse(result.output);
    for (const auto& check : report["interfaces"][0]["checks"]) {
        if (check["id"] == id)
            return check;
    }
    throw std::runtime_error("no check " + id + " in " + result.output);
}

// Runs a printed fix as a user pastes it into sh, in `folder`, with sudo standing in as
// the command itself (the test is root already).
CommandResult RunFix(const std::string& fix, const std::string& folder = "/")
{
    return HostTest::Run({"sh", "-c", "cd '" + folder + "' && sudo() { \"$@\"; } && " + fix});
}

void Write(const std::string& path, const std::string& value)
{
    std::ofstream(path) << value << "\n";
}

std::string RpFilterPath(const std::string& interfaceName)
{
    return "/proc/sys/net/ipv4/conf/" + interfaceName + "/rp_filter";
}

}  // namespace

TEST(CheckDiscovery, TheReversePathFilterWarnsJustWhenACameraOutsideTheNetworkStaysHidden)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "needs a network namespace of the test's own: " << LoopbackNetwork::Reason();
    // The camera at 198.51.100.7, outside the adapter's 192.0.2.0/24: no route leads back to
    // it through the adapter. The default route, where there is one, leaves through another
    // adapter (as a vision PC's uplink does).
    CameraNamespace network("192.0.2.1/24", "198.51.100.7/24", "rp");
    ASSERT_EQ("", network.problem());
    const std::string serial = Serial("RPF");
    GvcpCamera camera(network, serial, kMac, "198.51.100.7/24");
    ASSERT_EQ("", camera.problem());
    const std::string uplink = "kup" + std::to_string(::getpid());
    const std::string peer = "kuq" + std::to_string(::getpid());
    ASSERT_EQ(0, HostTest::Run({"ip", "link", "add", uplink, "type", "veth", "peer", "name", peer}).exitCode);
    ASSERT_EQ(0, HostTest::Run({"ip", "addr", "add", "203.0.113.1/24", "dev", uplink}).exitCode);
    ASSERT_EQ(0, HostTest::Run({"ip", "link", "set", uplink, "up"}).exitCode);
    ASSERT_EQ(0, HostTest::Run({"ip", "link", "set", peer, "up"}).exitCode);
    const std::string adapter = network.hostInterface();

    const struct {
        int all;
        int own;
        bool defaultRoute;
        bool found;
        const char* status;
    } cases[] = {
        {0, 0, false, true, "pass"},   {0, 1, false, false, "warn"}, {0, 2, false, false, "warn"},
        {0, 2, true, true, "pass"},    {0, 1, true, false, "warn"},  {2, 0, false, false, "warn"},
        {1, 0, true, false, "warn"},   {1, 2, true, true, "pass"},
    };
    for (const auto& c : cases) {
        const std::string what = "all " + std::to_string(c.all) + ", own " + std::to_string(c.own) +
                                 (c.defaultRoute ? ", a default route" : ", no default route");
        Write(RpFilterPath("all"), std::to_string(c.all));
        Write(RpFilterPath(adapter), std::to_string(c.own));
        HostTest::Run({"ip", "route", "del", "default"});
        if (c.defaultRoute) {
            ASSERT_EQ(0, HostTest::Run({"ip", "route", "add", "default", "via", "203.0.113.254", "dev", uplink}).exitCode);
        }

        EXPECT_EQ(c.found, Discovers(adapter, serial)) << what;
        const auto check = CheckOf(adapter, "rp-filter");
        EXPECT_EQ(c.status, check["status"]) << what << ": " << check.dump();
        if (check["status"] != "warn")
            continue;
        const CommandResult fixed = RunFix(check["fix"]);
        EXPECT_EQ(0, fixed.exitCode) << what << ": " << check["fix"] << ": " << fixed.output;
        EXPECT_TRUE(Discovers(adapter, serial)) << what << ", after " << check["fix"];
        EXPECT_EQ("pass", CheckOf(adapter, "rp-filter")["status"]) << what << ", after " << check["fix"];
    }
}

TEST(CheckDiscovery, AFirewallThatDropsTheAnswersWarnsAndItsPrintedRuleBringsTheCameraBack)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "needs a network namespace of the test's own: " << LoopbackNetwork::Reason();
    if (HostTest::FindProgram("nft").empty())
        GTEST_SKIP() << "nft is not installed (Debian package nftables)";
    CameraNamespace network("198.51.100.1/24", "198.51.100.9/24", "fw");
    ASSERT_EQ("", network.problem());
    const std::string serial = Serial("FWL");
    GvcpCamera camera(network, serial, kMac, "198.51.100.9/24");
    ASSERT_EQ("", camera.problem());
    const std::string adapter = network.hostInterface();
    ASSERT_TRUE(Discovers(adapter, serial)) << "found before any firewall";
    EXPECT_EQ("pass", CheckOf(adapter, "firewall")["status"]);

    // What a desktop firewall does by default: only what this machine asked for comes in.
    // A camera answers a broadcast, which conntrack cannot pair with the request.
    const CommandResult firewall = HostTest::Run({"nft", "add table inet kestrine_test; add chain inet kestrine_test input "
                                               "{ type filter hook input priority 0; policy drop; }; add rule inet "
                                               "kestrine_test input ct state established,related accept"});
    ASSERT_EQ(0, firewall.exitCode) << firewall.output;
    EXPECT_FALSE(Discovers(adapter, serial));
    const auto check = CheckOf(adapter, "firewall");
    EXPECT_EQ("warn", check["status"]) << check.dump();
    EXPECT_NE(std::string::npos, check["value"].get<std::string>().find(
                                     "answers from port 3956 dropped (chain inet kestrine_test input: policy drop)"))
        << check.dump();

    const CommandResult fixed = RunFix(check["fix"]);
    EXPECT_EQ(0, fixed.exitCode) << check["fix"] << ": " << fixed.output;
    EXPECT_TRUE(Discovers(adapter, serial)) << "after " << check["fix"];
    const auto after = CheckOf(adapter, "firewall");
    EXPECT_EQ("pass", after["status"]) << after.dump();
    HostTest::Run({"nft", "delete table inet kestrine_test"});
}

TEST(CheckDiscovery, AnAdapterUpWithoutCarrierFailsAndHasNoSpeed)
{
    // A namespace `ip netns exec` enters, with its own /sys, where the speed is read.
    VethPair pair(true);
    if (!pair.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << pair.problem();
    const auto checkIn = [&](const std::string& id) { return CheckOf(pair.jumbo(), id, {"ip", "netns", "exec", pair.netns()}); };
    EXPECT_EQ("pass", checkIn("link")["status"]);
    EXPECT_EQ("pass", checkIn("link-speed")["status"]);
    ASSERT_EQ(0, HostTest::Run({"ip", "-n", pair.netns(), "link", "set", pair.standard(), "down"}).exitCode);

    const auto link = checkIn("link");
    EXPECT_EQ("fail", link["status"]) << link.dump();
    EXPECT_EQ("up, no carrier (operstate lowerlayerdown)", link["value"]);
    const auto speed = checkIn("link-speed");
    EXPECT_EQ("n/a", speed["status"]) << speed.dump();
    EXPECT_EQ("no link", speed["value"]);
}

TEST(CheckDiscovery, APrintedFixForANameOfShellSyntaxRunsOnlyItsCommand)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "needs a network namespace of the test's own: " << LoopbackNetwork::Reason();
    // Fifteen bytes at most; run by sh, it would make the file "ran".
    const std::string name = "x'$(>ran)`id`";
    const std::string peer = "kmp" + std::to_string(::getpid());
    ASSERT_EQ(0, HostTest::Run({"ip", "link", "add", name, "type", "veth", "peer", "name", peer}).exitCode);
    ASSERT_EQ(0, HostTest::Run({"ip", "link", "set", name, "up"}).exitCode);
    char folderPattern[] = "/tmp/kestrine-fix-XXXXXX";
    const std::string folder = ::mkdtemp(folderPattern);

    const auto mtu = CheckOf(name, "mtu");
    ASSERT_EQ("warn", mtu["status"]) << mtu.dump();
    const CommandResult fixed = RunFix(mtu["fix"], folder);
    EXPECT_EQ(0, fixed.exitCode) << mtu["fix"] << ": " << fixed.output;
    EXPECT_FALSE(std::ifstream(folder + "/ran").good()) << mtu["fix"] << " ran what the name holds";
    EXPECT_EQ("pass", CheckOf(name, "mtu")["status"]) << "the fix set the MTU of the adapter it named";

    const std::string script = folder + "/fix.sh";
    const CommandResult written = HostTest::Run({kCheckProgram, "--fix-script", script, name});
    EXPECT_NE(2, written.exitCode) << written.output;
    const CommandResult syntax = HostTest::Run({"sh", "-n", script});
    EXPECT_EQ(0, syntax.exitCode) << syntax.output;
    HostTest::Run({"ip", "link", "del", name});
    HostTest::Run({"rm", "-rf", folder});
}
