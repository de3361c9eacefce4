// The verdicts on values read from a machine, and the parsing of the numbers they come from.
#include "netcheck/SysctlReader.h"
#include "netcheck/Verdicts.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Status = Check::Status;

// An interface on which every check passes.
InterfaceSettings Good()
{
    InterfaceSettings settings;
    settings.name = "eth0";
    settings.coalescing = Reading<InterfaceSettings::Coalescing>::Of({false, 50});
    settings.mtu = Reading<InterfaceSettings::Mtu>::Of({9000, 9216});
    settings.ring = Reading<InterfaceSettings::Ring>::Of({4096, 4096});
    settings.channels = Reading<InterfaceSettings::Channels>::Of({0, 0, 8, 8});
    settings.speedMbps = Reading<long>::Of(1000);
    settings.rpFilterAll = Reading<long>::Of(0);
    settings.rpFilter = Reading<long>::Of(2);
    settings.rmemMax = Reading<long>::Of(33554432);
    return settings;
}

const Check& Find(const std::vector<Check>& checks, const std::string& id)
{
    for (const Check& check : checks) {
        if (check.id == id)
            return check;
    }
    throw std::runtime_error("no check " + id);
}

const std::string kUnsupported = "not supported by the driver";

}  // namespace

TEST(Verdicts, EveryCheckPassesOnAWellSetInterfaceInTheOrderOfThePages)
{
    const std::vector<Check> checks = Verdicts::All(Good());
    const char* const order[] = {"interrupt-moderation", "mtu",        "ring-configurable", "rx-ring",
                                 "rss-queues",           "link-speed", "rp-filter",         "socket-buffers"};
    ASSERT_EQ(std::size(order), checks.size());
    for (size_t i = 0; i < checks.size(); ++i) {
        EXPECT_EQ(order[i], checks[i].id);
        EXPECT_EQ(Status::Pass, checks[i].status) << checks[i].id << ": " << checks[i].value;
        EXPECT_EQ("", checks[i].fix) << checks[i].id;
        EXPECT_FALSE(checks[i].explanation.empty()) << checks[i].id;
    }
}

TEST(Verdicts, ValuesOutsideTheRecommendationWarnOrFailWithTheirFix)
{
    const struct {
        const char* what;
        std::function<void(InterfaceSettings&)> change;
        const char* id;
        Status status;
        const char* value;
        const char* fix;
    } cases[] = {
        {"moderation off", [](auto& s) { s.coalescing.value->rxUsecs = 0; }, "interrupt-moderation", Status::Warn,
         "adaptive rx off, rx-usecs 0", "sudo ethtool -C eth0 rx-usecs 50"},
        {"adaptive moderation", [](auto& s) { s.coalescing.value = {true, 0}; }, "interrupt-moderation",
         Status::Pass, "adaptive rx on, rx-usecs 0", ""},
        {"coalescing unsupported",
         [](auto& s) { s.coalescing = Reading<InterfaceSettings::Coalescing>::Missing(kUnsupported); },
         "interrupt-moderation", Status::NotApplicable, "not supported by the driver", ""},
        {"standard frames", [](auto& s) { s.mtu.value->mtu = 1500; }, "mtu", Status::Warn,
         "1500 (device maximum 9216)", "sudo ip link set dev eth0 mtu 9000"},
        {"just below jumbo", [](auto& s) { s.mtu.value->mtu = 8999; }, "mtu", Status::Warn,
         "8999 (device maximum 9216)", "sudo ip link set dev eth0 mtu 9000"},
        {"at a device maximum below jumbo", [](auto& s) { s.mtu.value = {4088, 4088}; }, "mtu", Status::Pass,
         "4088 (device maximum 4088)", ""},
        {"below a device maximum below jumbo", [](auto& s) { s.mtu.value = {1500, 4088}; }, "mtu", Status::Warn,
         "1500 (device maximum 4088)", "sudo ip link set dev eth0 mtu 4088"},
        {"no maximum told", [](auto& s) { s.mtu.value = {1500, std::nullopt}; }, "mtu", Status::Warn, "1500",
         "sudo ip link set dev eth0 mtu 9000"},
        {"loopback's large MTU", [](auto& s) { s.mtu.value = {65536, std::nullopt}; }, "mtu", Status::Pass, "65536",
         ""},
        {"ring unsupported", [](auto& s) { s.ring = Reading<InterfaceSettings::Ring>::Missing(kUnsupported); },
         "ring-configurable", Status::NotApplicable, "not supported by the driver", ""},
        {"ring short", [](auto& s) { s.ring.value->rxPending = 512; }, "rx-ring", Status::Warn, "512",
         "sudo ethtool -G eth0 rx 4096"},
        {"ring short but readable", [](auto& s) { s.ring.value->rxPending = 512; }, "ring-configurable",
         Status::Pass, "rx 512 of at most 4096", ""},
        {"ring without maximum", [](auto& s) { s.ring.value = {256, 0}; }, "rx-ring", Status::NotApplicable,
         "no maximum reported", ""},
        {"ring unsupported", [](auto& s) { s.ring = Reading<InterfaceSettings::Ring>::Missing(kUnsupported); },
         "rx-ring", Status::NotApplicable, "not supported by the driver", ""},
        {"fewer combined queues", [](auto& s) { s.channels.value->combined = 2; }, "rss-queues", Status::Warn,
         "combined 2 of 8", "sudo ethtool -L eth0 combined 8"},
        {"fewer rx queues", [](auto& s) { s.channels.value = {1, 4, 0, 0}; }, "rss-queues", Status::Warn,
         "rx 1 of 4", "sudo ethtool -L eth0 rx 4"},
        {"all rx queues", [](auto& s) { s.channels.value = {4, 4, 0, 0}; }, "rss-queues", Status::Pass, "rx 4 of 4",
         ""},
        {"all rx queues, fewer combined", [](auto& s) { s.channels.value = {4, 4, 1, 4}; }, "rss-queues",
         Status::Pass, "rx 4 of 4, combined 1 of 4", ""},
        {"neither kind at its maximum", [](auto& s) { s.channels.value = {1, 4, 1, 4}; }, "rss-queues",
         Status::Warn, "rx 1 of 4, combined 1 of 4", "sudo ethtool -L eth0 combined 4"},
        {"a single queue", [](auto& s) { s.channels.value = {1, 1, 1, 1}; }, "rss-queues", Status::NotApplicable,
         "one queue at most", ""},
        {"fast ethernet", [](auto& s) { s.speedMbps.value = 100; }, "link-speed", Status::Fail, "100 Mb/s", ""},
        {"ten gigabit", [](auto& s) { s.speedMbps.value = 10000; }, "link-speed", Status::Pass, "10000 Mb/s", ""},
        {"link down", [](auto& s) { s.speedMbps.value = -1; }, "link-speed", Status::NotApplicable, "unknown", ""},
        {"speed unreadable", [](auto& s) { s.speedMbps = Reading<long>::Missing("unknown"); }, "link-speed",
         Status::NotApplicable, "unknown", ""},
        {"strict on the interface", [](auto& s) { s.rpFilter.value = 1; }, "rp-filter", Status::Warn,
         "1 (all 0, eth0 1)", "sudo sysctl -w net.ipv4.conf.eth0.rp_filter=2"},
        // The kernel takes the larger of the two.
        {"strict for all, loose on the interface", [](auto& s) { s.rpFilterAll.value = 1; }, "rp-filter",
         Status::Pass, "2 (all 1, eth0 2)", ""},
        {"strict for all, off on the interface", [](auto& s) { s.rpFilterAll.value = 1; s.rpFilter.value = 0; },
         "rp-filter", Status::Warn, "1 (all 1, eth0 0)", "sudo sysctl -w net.ipv4.conf.all.rp_filter=2"},
        {"strict on both", [](auto& s) { s.rpFilterAll.value = 1; s.rpFilter.value = 1; }, "rp-filter",
         Status::Warn, "1 (all 1, eth0 1)",
         "sudo sysctl -w net.ipv4.conf.all.rp_filter=2 net.ipv4.conf.eth0.rp_filter=2"},
        {"loose for all", [](auto& s) { s.rpFilterAll.value = 2; s.rpFilter.value = 1; }, "rp-filter", Status::Pass,
         "2 (all 2, eth0 1)", ""},
        {"off", [](auto& s) { s.rpFilter.value = 0; }, "rp-filter", Status::Pass, "0 (all 0, eth0 0)", ""},
        {"strict on a VLAN", [](auto& s) { s.name = "eth0.100"; s.rpFilter.value = 1; }, "rp-filter", Status::Warn,
         "1 (all 0, eth0.100 1)", "sudo sysctl -w net.ipv4.conf.eth0/100.rp_filter=2"},
        {"no IPv4 on the interface",
         [](auto& s) { s.rpFilter = Reading<long>::Missing("cannot be read: No such file or directory"); },
         "rp-filter", Status::NotApplicable, "cannot be read: No such file or directory", ""},
        {"Debian's default buffer", [](auto& s) { s.rmemMax.value = 212992; }, "socket-buffers", Status::Warn,
         "212992", "sudo sysctl -w net.core.rmem_max=33554432"},
        {"one byte short", [](auto& s) { s.rmemMax.value = 33554431; }, "socket-buffers", Status::Warn, "33554431",
         "sudo sysctl -w net.core.rmem_max=33554432"},
    };
    for (const auto& c : cases) {
        InterfaceSettings settings = Good();
        c.change(settings);
        const std::vector<Check> checks = Verdicts::All(settings);
        const Check& check = Find(checks, c.id);
        EXPECT_EQ(c.status, check.status) << c.what << ": " << Check::StatusName(check.status);
        EXPECT_EQ(c.value, check.value) << c.what;
        EXPECT_EQ(c.fix, check.fix) << c.what;
    }
}

TEST(Verdicts, TheRecommendationFollowsWhatTheDeviceCanDo)
{
    InterfaceSettings settings = Good();
    settings.mtu.value = {1500, 4088};
    settings.ring.value = {256, 2048};
    settings.channels.value = {0, 0, 1, 4};
    const auto checks = Verdicts::All(settings);
    EXPECT_EQ("4088", Find(checks, "mtu").recommended);
    EXPECT_EQ("2048", Find(checks, "rx-ring").recommended);
    EXPECT_EQ("combined 4", Find(checks, "rss-queues").recommended);
}

TEST(Verdicts, TheValueReadAndTheRecommendedOneAreNumbersWithUnitsWhereTheyAreOne)
{
    InterfaceSettings settings = Good();
    settings.mtu.value = {1500, 4088};
    settings.rmemMax = Reading<long>::Of(212992);
    const auto checks = Verdicts::All(settings);
    const struct {
        const char* id;
        std::optional<long long> measured;
        std::optional<long long> target;
        const char* unit;
    } cases[] = {
        {"interrupt-moderation", 50, std::nullopt, "microseconds"},
        {"mtu", 1500, 4088, "bytes"},
        {"ring-configurable", std::nullopt, std::nullopt, ""},
        {"rx-ring", 4096, 4096, "descriptors"},
        {"rss-queues", 8, 8, "queues"},
        {"link-speed", 1000, 1000, "Mbit/s"},
        {"rp-filter", 2, std::nullopt, "mode"},
        {"socket-buffers", 212992, 33554432, "bytes"},
    };
    for (const auto& c : cases) {
        const Check& check = Find(checks, c.id);
        EXPECT_EQ(c.measured, check.measured ? std::optional(check.measured->value) : std::nullopt) << c.id;
        EXPECT_EQ(c.target, check.target ? std::optional(check.target->value) : std::nullopt) << c.id;
        if (check.measured) {
            EXPECT_EQ(c.unit, check.measured->unit) << c.id;
        }
        if (check.target) {
            EXPECT_EQ(c.unit, check.target->unit) << c.id;
        }
    }
    // What could not be read has no number.
    settings.mtu = Reading<InterfaceSettings::Mtu>::Missing("not supported");
    EXPECT_FALSE(Verdicts::Mtu(settings).measured);
}

TEST(SysctlReader, ParsesTheNumberAFileHoldsAndNothingElse)
{
    const struct {
        const char* text;
        std::optional<long> number;
    } cases[] = {
        {"1\n", 1},
        {"0", 0},
        {"212992\n", 212992},
        {"-1\n", -1},
        {"  10000 \n", 10000},
        {"9223372036854775807\n", 9223372036854775807L},
        {"9223372036854775808\n", std::nullopt},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"-\n", std::nullopt},
        {"1 2\n", std::nullopt},
        {"12abc\n", std::nullopt},
        {"0x10\n", std::nullopt},
        {"+5\n", std::nullopt},
        {"4096\t87380\t6291456\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.number, SysctlReader::ParseInteger(c.text)) << '"' << c.text << '"';
}

TEST(SysctlReader, AFileThatCannotBeReadOrHoldsNoNumberIsAMissingValueSayingWhy)
{
    const Reading<long> absent = SysctlReader::Integer("/proc/sys/net/no-such-setting");
    EXPECT_FALSE(absent.value);
    EXPECT_EQ("cannot be read: No such file or directory", absent.missing);

    // Three numbers in one file: tcp_rmem.
    const Reading<long> several = SysctlReader::Integer("/proc/sys/net/ipv4/tcp_rmem");
    EXPECT_FALSE(several.value);
    EXPECT_EQ("no number in /proc/sys/net/ipv4/tcp_rmem", several.missing);

    const Reading<long> one = SysctlReader::RmemMax();
    ASSERT_TRUE(one.value) << one.missing;
    EXPECT_GT(*one.value, 0);
}
