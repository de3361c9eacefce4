// The network checks of the adapter rows: only rows that are interfaces of this machine are
// checked, and each warning or failure makes one log line.
#include "netcheck/AdapterChecks.h"

#include <gtest/gtest.h>

namespace {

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

TEST(AdapterChecks, ChecksOnlyTheAdaptersThatAreInterfacesOfThisMachine)
{
    const auto adapters = AdapterChecks::Of({"Intel(R) Ethernet Connection I219-LM", "lo (127.0.0.1, ::1)",
                                             "no-such-if0 (192.0.2.9)", "Port 2"});
    ASSERT_EQ(1u, adapters.size());
    EXPECT_EQ("lo", adapters[0].interfaceName);
    EXPECT_EQ(10u, adapters[0].checks.size());
    EXPECT_TRUE(AdapterChecks::Of({"Port 1", "Port 2", "Port 3"}).empty());
}

TEST(AdapterChecks, EveryWarningOrFailureIsOneLogLineWithItsFixWhereThereIsOne)
{
    const AdapterChecks::Adapter adapter{
        "eth0",
        {Made("mtu", "MTU", Check::Status::Warn, "1500 (device maximum 9216)", "sudo ip link set dev eth0 mtu 9000"),
         Made("rx-ring", "receive ring", Check::Status::Pass, "4096", ""),
         Made("ring-configurable", "receive ring size", Check::Status::NotApplicable, "not supported", ""),
         Made("link-speed", "link speed", Check::Status::Fail, "100 Mb/s", "")}};
    const std::vector<std::string> expected = {
        "Warning: adapter eth0: MTU 1500 (device maximum 9216); recommended 9000 (sudo ip link set dev eth0 mtu "
        "9000). Jumbo frames help.",
        "Warning: adapter eth0: link speed 100 Mb/s; recommended 9000. Jumbo frames help.",
    };
    EXPECT_EQ(expected, AdapterChecks::Warnings(adapter));
}
