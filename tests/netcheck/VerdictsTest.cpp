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
    // The values sit at or past each recommendation. The MTU is 9000 of a possible 9216. The ring
    // is 4096 of 4096. Channels are rx 0 of 0 and combined 8 of 8. `rp_filter` is all 0, default 2
    // and interface 2, with a default route. Both buffer sizes are 33554432. The firewall listing
    // holds only the nftables metainfo, so it has no rules.
    InterfaceSettings settings;
    settings.name = "eth0";
    settings.coalescing = Reading<InterfaceSettings::Coalescing>::Of({false, 50});
    settings.mtu = Reading<InterfaceSettings::Mtu>::Of({9000, 9216});
    settings.ring = Reading<InterfaceSettings::Ring>::Of({4096, 4096});
    settings.channels = Reading<InterfaceSettings::Channels>::Of({0, 0, 8, 8});
    settings.speedMbps = Reading<long>::Of(1000);
    // The order is administratively up, carrier, then the operstate text.
    settings.link = Reading<InterfaceSettings::Link>::Of({true, true, "up"});
    settings.rpFilterAll = Reading<long>::Of(0);
    settings.rpFilterDefault = Reading<long>::Of(2);
    settings.rpFilter = Reading<long>::Of(2);
    settings.defaultRoute = Reading<bool>::Of(true);
    settings.rmemDefault = Reading<long>::Of(33554432);
    settings.rmemMax = Reading<long>::Of(33554432);
    settings.firewall = Reading<std::string>::Of(R"({"nftables": [{"metainfo": {"json_schema_version": 1}}]})");
    return settings;
}

// An id that isn't there throws, so the test fails with that id rather than comparing against
// nothing.
const Check& Find(const std::vector<Check>& checks, const std::string& id)
{
    for (const Check& check : checks) {
        if (check.id == id)
            return check;
    }
    throw std::runtime_error("no check " + id);
}

// A missing reading's reason becomes the check's value word for word, as the "unsupported" cases
// expect.
const std::string kUnsupported = "not supported by the driver";

}  // namespace

TEST(Verdicts, EveryCheckPassesOnAWellSetInterfaceInTheOrderOfThePages)
{
    const std::vector<Check> checks = Verdicts::All(Good());
    const char* const order[] = {"interrupt-moderation", "mtu",       "ring-configurable", "rx-ring",
                                 "rss-queues",           "link",      "link-speed",        "rp-filter",
                                 "socket-buffers",       "firewall"};
    // The count is asserted first, so indexing `order[i]` stays in bounds.
    ASSERT_EQ(std::size(order), checks.size());
    for (size_t i = 0; i < checks.size(); ++i) {
        EXPECT_EQ(order[i], checks[i].id);
        EXPECT_EQ(Status::Pass, checks[i].status) << checks[i].id << ": " << checks[i].value;
        // A passing check gives no command to run.
        EXPECT_EQ("", checks[i].fix) << checks[i].id;
        EXPECT_FALSE(checks[i].explanation.empty()) << checks[i].id;
    }
}

TEST(Verdicts, ValuesOutsideTheRecommendationWarnOrFailWithTheirFix)
{
    // Each case changes one thing on a copy of `Good()` and compares only the check with `id`.
    // Some edges: an rx-usecs of 19 warns while 20 passes. The MTU target is 9000, or the device
    // maximum when that is lower; 4088 of 4088 passes. On a VLAN named eth0.100, the sysctl key
    // uses eth0/100.
    const struct {
        const char* what;
        std::function<void(InterfaceSettings&)> change;
        const char* id;
        Status status;
        const char* value;
        // The fix is empty where no command is expected, including failures that a setting can't
        // mend, such as a slow link.
        const char* fix;
    } cases[] = {
        {"moderation off", [](auto& s) { s.coalescing.value->rxUsecs = 0; }, "interrupt-moderation", Status::Warn,
         "adaptive rx off, rx-usecs 0", "sudo ethtool -C eth0 rx-usecs 50"},
        {"adaptive moderation", [](auto& s) { s.coalescing.value = {true, 0}; }, "interrupt-moderation",
         Status::Pass, "adaptive rx on, rx-usecs 0", ""},
        // A microsecond batches nothing at a gigabit (a packet every 12 us at 1500 bytes).
        {"moderation of 1 us", [](auto& s) { s.coalescing.value->rxUsecs = 1; }, "interrupt-moderation",
         Status::Warn, "adaptive rx off, rx-usecs 1", "sudo ethtool -C eth0 rx-usecs 50"},
        {"moderation just short", [](auto& s) { s.coalescing.value->rxUsecs = 19; }, "interrupt-moderation",
         Status::Warn, "adaptive rx off, rx-usecs 19", "sudo ethtool -C eth0 rx-usecs 50"},
        {"moderation of 20 us", [](auto& s) { s.coalescing.value->rxUsecs = 20; }, "interrupt-moderation",
         Status::Pass, "adaptive rx off, rx-usecs 20", ""},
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
        // A veth whose peer is down still tells a speed.
        {"speed without carrier", [](auto& s) { s.speedMbps.value = 10000; s.link.value = {true, false, "lowerlayerdown"}; },
         "link-speed", Status::NotApplicable, "no link", ""},
        {"up with carrier", [](auto&) {}, "link", Status::Pass, "up, carrier (operstate up)", ""},
        {"up without carrier", [](auto& s) { s.link.value = {true, false, "lowerlayerdown"}; }, "link", Status::Fail,
         "up, no carrier (operstate lowerlayerdown)", ""},
        {"down", [](auto& s) { s.link.value = {false, false, "down"}; }, "link", Status::Warn,
         "down (operstate down)", "sudo ip link set dev eth0 up"},
        {"link unreadable", [](auto& s) { s.link = Reading<InterfaceSettings::Link>::Missing("cannot be read"); },
         "link", Status::NotApplicable, "cannot be read", ""},
        {"loose with a default route", [](auto&) {}, "rp-filter", Status::Pass,
         "2 (all 0, default 2, eth0 2; a default route)", ""},
        // Loose filtering drops what no route leads back to: without a default route, a
        // camera outside every network of the machine.
        {"loose without a default route", [](auto& s) { s.defaultRoute.value = false; }, "rp-filter", Status::Warn,
         "2 (all 0, default 2, eth0 2; no default route)", "sudo sysctl -w net.ipv4.conf.eth0.rp_filter=0"},
        {"loose, routes unreadable", [](auto& s) { s.defaultRoute = Reading<bool>::Missing("cannot be read"); },
         "rp-filter", Status::NotApplicable, "2 (all 0, default 2, eth0 2; default route unknown: cannot be read)", ""},
        {"strict, routes unreadable",
         [](auto& s) { s.rpFilter.value = 1; s.defaultRoute = Reading<bool>::Missing("cannot be read"); },
         "rp-filter", Status::Warn, "1 (all 0, default 2, eth0 1; default route unknown: cannot be read)",
         "sudo sysctl -w net.ipv4.conf.eth0.rp_filter=0"},
        {"strict on the interface", [](auto& s) { s.rpFilter.value = 1; }, "rp-filter", Status::Warn,
         "1 (all 0, default 2, eth0 1; a default route)", "sudo sysctl -w net.ipv4.conf.eth0.rp_filter=0"},
        {"off", [](auto& s) { s.rpFilter.value = 0; }, "rp-filter", Status::Pass,
         "0 (all 0, default 2, eth0 0; a default route)", ""},
        // The kernel takes the larger of the two.
        {"strict for all, loose on the interface", [](auto& s) { s.rpFilterAll.value = 1; }, "rp-filter",
         Status::Pass, "2 (all 1, default 2, eth0 2; a default route)", ""},
        // `all` must go to 0; the other adapters that filtered by it keep their filter.
        {"strict for all, off on the interface",
         [](auto& s) {
             // The kernel applies the larger of `all` and the interface's own value, so eth0 is
             // effectively 1. The fix first sets eth1 from 0 to 1, because eth1 had relied on
             // `all` for its 1. eth2 already has 2 and is left alone. Then `all` goes to 0, after
             // which eth0's own 0 applies.
             s.rpFilterAll.value = 1;
             s.rpFilter.value = 0;
             // These are the other adapters with their own `rp_filter` values. They are read only
             // to keep their effective filter once `all` drops to 0.
             s.otherRpFilters = {{"eth1", 0}, {"eth2", 2}};
         },
         "rp-filter", Status::Warn, "1 (all 1, default 2, eth0 0; a default route)",
         "sudo sysctl -w net.ipv4.conf.eth1.rp_filter=1 net.ipv4.conf.all.rp_filter=0"},
        {"loose for all, no default route",
         [](auto& s) {
             // Here `all` is 2 and eth0 is 2 with no default route, so eth0 warns. eth1 (0) and
             // eth2 (1) were effectively 2 and are raised to 2. eth3 already has 2. Then `all` and
             // eth0 are set to 0.
             s.rpFilterAll.value = 2;
             s.defaultRoute.value = false;
             s.otherRpFilters = {{"eth1", 0}, {"eth2", 1}, {"eth3", 2}};
         },
         "rp-filter", Status::Warn, "2 (all 2, default 2, eth0 2; no default route)",
         "sudo sysctl -w net.ipv4.conf.eth1.rp_filter=2 net.ipv4.conf.eth2.rp_filter=2 "
         "net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.eth0.rp_filter=0"},
        // Adapters that appear later keep the machine's filter too.
        {"strict for all, default off",
         [](auto& s) { s.rpFilterAll.value = 1; s.rpFilterDefault.value = 0; s.rpFilter.value = 1; }, "rp-filter",
         Status::Warn, "1 (all 1, default 0, eth0 1; a default route)",
         "sudo sysctl -w net.ipv4.conf.default.rp_filter=1 net.ipv4.conf.all.rp_filter=0 "
         "net.ipv4.conf.eth0.rp_filter=0"},
        {"strict on a VLAN", [](auto& s) { s.name = "eth0.100"; s.rpFilter.value = 1; }, "rp-filter", Status::Warn,
         "1 (all 0, default 2, eth0.100 1; a default route)", "sudo sysctl -w net.ipv4.conf.eth0/100.rp_filter=0"},
        {"no IPv4 on the interface",
         [](auto& s) { s.rpFilter = Reading<long>::Missing("cannot be read: No such file or directory"); },
         "rp-filter", Status::NotApplicable, "cannot be read: No such file or directory", ""},
        // A receiver that never asks gets rmem_default.
        {"Debian's default buffers",
         [](auto& s) { s.rmemMax.value = 212992; s.rmemDefault.value = 212992; }, "socket-buffers", Status::Warn,
         "rmem_default 212992, rmem_max 212992",
         "sudo sysctl -w net.core.rmem_max=33554432 net.core.rmem_default=33554432"},
        {"a large ceiling, a small default", [](auto& s) { s.rmemDefault.value = 212992; }, "socket-buffers",
         Status::Warn, "rmem_default 212992, rmem_max 33554432", "sudo sysctl -w net.core.rmem_default=33554432"},
        {"one byte short", [](auto& s) { s.rmemMax.value = 33554431; }, "socket-buffers", Status::Warn,
         "rmem_default 33554432, rmem_max 33554431", "sudo sysctl -w net.core.rmem_max=33554432"},
        {"default unreadable", [](auto& s) { s.rmemDefault = Reading<long>::Missing("cannot be read"); },
         "socket-buffers", Status::NotApplicable, "cannot be read", ""},
    };
    // Each case starts from a clean `Good()`, so the only difference is its own change.
    for (const auto& c : cases) {
        InterfaceSettings settings = Good();
        c.change(settings);
        const std::vector<Check> checks = Verdicts::All(settings);
        const Check& check = Find(checks, c.id);
        // The status name is printed, because the enum value alone would not say which status came
        // back.
        EXPECT_EQ(c.status, check.status) << c.what << ": " << Check::StatusName(check.status);
        EXPECT_EQ(c.value, check.value) << c.what;
        EXPECT_EQ(c.fix, check.fix) << c.what;
    }
}

TEST(Verdicts, TheRecommendationFollowsWhatTheDeviceCanDo)
{
    // The device maxima are 4088 for the MTU, 2048 for the ring and 4 combined queues. Each
    // recommendation equals the device's maximum, not the fixed 9000 or 4096 targets.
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
    // With `rmem_max` at 212992, the socket-buffer check has a target of 33554432 but no single
    // measured number, because it reads two values.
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
        {"socket-buffers", std::nullopt, 33554432, "bytes"},    // two values read
    };
    for (const auto& c : cases) {
        const Check& check = Find(checks, c.id);
        // An absent measurement is mapped to nullopt so it can be compared with the expected
        // optional.
        EXPECT_EQ(c.measured, check.measured ? std::optional(check.measured->value) : std::nullopt) << c.id;
        EXPECT_EQ(c.target, check.target ? std::optional(check.target->value) : std::nullopt) << c.id;
        // The unit is compared only where a number exists. `ring-configurable` has neither a
        // measured value nor a target.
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
    // Accepted: surrounding whitespace, a minus sign, and 9223372036854775807, the largest 64-bit
    // long. One more than that overflows and gives nullopt. Also refused: empty text, a lone sign,
    // two numbers, trailing letters, hex, a leading plus, and a tab-separated triple.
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
    // A file that can't be opened gives "cannot be read: " followed by the system's error text,
    // here for a missing file.
    const Reading<long> absent = SysctlReader::Integer("/proc/sys/net/no-such-setting");
    EXPECT_FALSE(absent.value);
    EXPECT_EQ("cannot be read: No such file or directory", absent.missing);

    // Three numbers in one file: tcp_rmem.
    const Reading<long> several = SysctlReader::Integer("/proc/sys/net/ipv4/tcp_rmem");
    EXPECT_FALSE(several.value);
    // A file that opens but holds no single number names its path in the reason.
    EXPECT_EQ("no number in /proc/sys/net/ipv4/tcp_rmem", several.missing);

    // This reads the live machine's value, so only a positive number is required.
    const Reading<long> one = SysctlReader::RmemMax();
    ASSERT_TRUE(one.value) << one.missing;
    EXPECT_GT(*one.value, 0);
}
