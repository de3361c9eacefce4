// The network checks of the adapter rows that are interfaces of this machine: which are
// watched, and each warning or failure makes one log line.
#include "netcheck/AdapterChecks.h"

#include <gtest/gtest.h>

namespace {

// Every check gets recommended "9000" and the same explanation, which is why each expected warning
// line ends with "recommended 9000. Jumbo frames help."
Check Made(const char* id, const char* title, Check::Status status, const char* value, const char* fix)
{
    Check check;
    check.id = id;
    check.title = title;
    check.status = status;
    check.value = value;
    check.recommended = "9000";
    check.explanation = "Jumbo frames help.";
    check.fix = fix;
    return check;
}

}  // namespace

TEST(AdapterChecks, ChecksTheInterfacesThatAreThereAndLeavesOutOneThatIsGone)
{
    // This relies on the machine having a loopback interface named lo; the absent name is dropped
    // from the result instead of producing an empty adapter.
    const auto adapters = AdapterChecks::Of({"no-such-if0", "lo"});
    ASSERT_EQ(1u, adapters.size());
    EXPECT_EQ("lo", adapters[0].interfaceName);
    EXPECT_EQ(10u, adapters[0].checks.size());
}

TEST(AdapterChecks, AnAdapterThatCanCarryACameraIsWatchedWhetherOrNotOneAnswered)
{
    // Judging by the case comments, the second field marks a loopback interface and the third an
    // IPv4 address; eth2 is left out of the list, so it counts as down.
    const std::vector<InterfaceList::Entry> up = {
        {"lo", true, true}, {"eth0", false, true}, {"eth1", false, false}};
    const struct {
        const char* interface;
        bool cameraBehind;
        bool watched;
    } cases[] = {
        {"eth0", false, true},   // up with IPv4
        {"eth0", true, true},
        {"eth1", false, false},  // up without IPv4
        {"eth1", true, true},    // a camera behind it all the same
        {"lo", false, false},    // loopback
        {"lo", true, true},
        {"eth2", false, false},  // down
        {"eth2", true, true},
    };
    // Without a camera, only a non-loopback interface that is up with IPv4 is watched; with a
    // camera behind it, every interface is.
    for (const auto& c : cases)
        EXPECT_EQ(c.watched, AdapterChecks::Watched(c.interface, up, c.cameraBehind))
            << c.interface << (c.cameraBehind ? " with a camera" : "");
}

TEST(AdapterChecks, EveryWarningOrFailureIsOneLogLineWithItsFixWhereThereIsOne)
{
    Check mtu = Made("mtu", "MTU", Check::Status::Warn, "1500 (device maximum 9216)", "sudo ip link set dev eth0 mtu 9000");
    mtu.lasting = "sudo nmcli connection modify 0f1e mtu 9000";
    const AdapterChecks::Adapter adapter{
        "eth0",
        {mtu,
         Made("rx-ring", "receive ring", Check::Status::Pass, "4096", ""),
         Made("ring-configurable", "receive ring size", Check::Status::NotApplicable, "not supported", ""),
         Made("link-speed", "link speed", Check::Status::Fail, "100 Mb/s", "")}};
    // Pass and NotApplicable checks give no line, while Warn and Fail both give a "Warning:" line;
    // the fix is shown in parentheses only where it is not empty, and `lasting` adds the "To keep
    // it after a restart" sentence.
    const std::vector<std::string> expected = {
        "Warning: adapter eth0: MTU 1500 (device maximum 9216); recommended 9000 (sudo ip link set dev eth0 mtu "
        "9000). Jumbo frames help. To keep it after a restart: sudo nmcli connection modify 0f1e mtu 9000.",
        "Warning: adapter eth0: link speed 100 Mb/s; recommended 9000. Jumbo frames help.",
    };
    EXPECT_EQ(expected, AdapterChecks::Warnings(adapter));
    // The window takes UTF-8: an interface's name may be any bytes.
    const AdapterChecks::Adapter odd{"e\xff", {Made("mtu", "MTU", Check::Status::Warn, "1500", "")}};
    EXPECT_EQ(std::vector<std::string>{"Warning: adapter e\\xFF: MTU 1500; recommended 9000. Jumbo frames help."},
              AdapterChecks::Warnings(odd));
}
