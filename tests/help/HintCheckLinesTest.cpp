// The lines a setup-hint page shows under its text in host mode.
#include "help/HintCheckLines.h"

#include <gtest/gtest.h>

namespace {

// The title depends on the id, compared as strings: "mtu" gives "MTU" and anything else gives
// "receive ring". The recommended value is always 9000, and the fix is empty unless one is given.
Check Made(const char* id, Check::Status status, const char* value, const char* fix = "")
{
    Check check;
    check.id = id;
    check.title = id == std::string("mtu") ? "MTU" : "receive ring";
    check.status = status;
    check.value = value;
    check.recommended = "9000";
    check.explanation = "why";
    check.fix = fix;
    return check;
}

}  // namespace

// A line reads "adapter: title value: status". A warning adds "; recommended value: fix" and is
// the only one marked failing here.
TEST(HintCheckLines, OneLinePerAdapterTheFailingOnesRedWithTheirFix)
{
    const std::vector<AdapterChecks::Adapter> adapters{
        {"eth0", {Made("mtu", Check::Status::Warn, "1500", "sudo ip link set dev eth0 mtu 9000"),
                  Made("rx-ring", Check::Status::NotApplicable, "not supported by the driver")}},
        {"eth1", {Made("mtu", Check::Status::Pass, "9000"), Made("rx-ring", Check::Status::Pass, "4096")}},
    };
    const auto mtu = HintCheckLines::For("mtu", adapters);
    ASSERT_EQ(2u, mtu.size());
    EXPECT_EQ("eth0: MTU 1500: warn; recommended 9000: sudo ip link set dev eth0 mtu 9000", mtu[0].text);
    EXPECT_TRUE(mtu[0].failing);
    EXPECT_EQ("eth1: MTU 9000: pass", mtu[1].text);
    EXPECT_FALSE(mtu[1].failing);

    // Not applicable on one adapter only: each adapter keeps its line.
    const auto ring = HintCheckLines::For("rx-ring", adapters);
    ASSERT_EQ(2u, ring.size());
    // A check that does not apply is not failing, and its adapter still gets a line.
    EXPECT_EQ("eth0: receive ring not supported by the driver: n/a", ring[0].text);
    EXPECT_FALSE(ring[0].failing);
}

// When every adapter reports n/a, one summary line replaces the per-adapter lines. With no
// adapters at all, there are no lines.
TEST(HintCheckLines, OneLineWhenTheCheckAppliesToNoAdapterAndNoneWithoutAdapters)
{
    const std::vector<AdapterChecks::Adapter> adapters{
        {"eth0", {Made("rx-ring", Check::Status::NotApplicable, "not supported by the driver")}},
        {"eth1", {Made("rx-ring", Check::Status::NotApplicable, "not supported by the driver")}},
    };
    const auto lines = HintCheckLines::For("rx-ring", adapters);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("This machine's adapters do not report their receive ring (n/a).", lines[0].text);
    EXPECT_FALSE(lines[0].failing);
    EXPECT_TRUE(HintCheckLines::For("rx-ring", {}).empty());
}

// Bytes that are not valid UTF-8 in the adapter name appear as \x escapes with uppercase hex
// digits, while the fix text is kept exactly as given.
TEST(HintCheckLines, ANameThatIsNoUtf8ShowsEscapedInsteadOfAnEmptyLine)
{
    const std::vector<AdapterChecks::Adapter> adapters{
        {"k\xff\xfex", {Made("mtu", Check::Status::Warn, "1500", "sudo ip link set dev $'k\\xff\\xfex' mtu 9000")}}};
    const auto lines = HintCheckLines::For("mtu", adapters);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("k\\xFF\\xFEx: MTU 1500: warn; recommended 9000: sudo ip link set dev $'k\\xff\\xfex' mtu 9000",
              lines[0].text);
}
