// The loss account in the main window in host mode, with made-up filter counters on lo in
// a network namespace of the test's own: each refresh writes a red line per camera stream
// that lost packets since the previous one, marks its adapter's devices, and writes nothing
// for a stream without loss.
#include "tests/support/FrameHarness.h"
#include "tests/host/HostTestSupport.h"
#include "tests/support/TempSystem.h"

#include "app/WindowIds.h"
#include "hostnet/HostInterfaces.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace HostTest;

namespace {

// Two cameras stream to lo: 127.0.0.5 to port 50000, 127.0.0.6 to port 50002.
struct MadeUpFilter {
    StreamCounters losing{0x7F000005, 50000};
    StreamCounters clean{0x7F000006, 50002};

    FilterSource Source()
    {
        return [this](std::string&) -> std::optional<FilterSnapshot> {
            return FilterSnapshot{true, {AdapterFilter{"lo", true, 3, "kestrine_xdp", {losing, clean}}}};
        };
    }
    void Stream(uint64_t packets, uint64_t missingOfLosing)
    {
        losing.packets += packets;
        losing.blocksEnded += 10;
        losing.packetsMissing += missingOfLosing;
        clean.packets += packets;
        clean.blocksEnded += 10;
    }
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

}  // namespace

TEST(StreamLossWindow, EachRefreshWritesARedLinePerLosingStreamAndMarksItsAdapter)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "needs a network namespace of the test's own: " << LoopbackNetwork::Reason();
    const auto interfaces = HostInterfaces::List();
    const HostInterface* lo = FindInterface(interfaces, "lo");
    ASSERT_NE(nullptr, lo);
    const std::string serial = "LOSS-" + std::to_string(::getpid());
    auto document = HostSystem({});
    document["devices"].push_back({{"serial", serial}, {"product", "KV-GX1300C"}, {"interfaces", {lo->guid}}});
    TempSystem system(document);
    FrameHarness harness;
    MadeUpFilter filter;
    harness.frame().WatchStreamLoss(filter.Source());

    // The first refresh takes the counters; the second has nothing lost since.
    filter.Stream(1000, 0);
    harness.Command(ID_UPDATE_DEVICE_LIST);
    filter.Stream(1000, 0);
    harness.Command(ID_UPDATE_DEVICE_LIST);
    const long row = RowOf(harness, "lo");
    ASSERT_GE(row, 0);
    EXPECT_EQ(harness.Cell(row, 2), serial);
    EXPECT_EQ(harness.LogText().find("Stream from camera"), std::string::npos) << harness.LogText();

    filter.Stream(988, 12);
    harness.Command(ID_UPDATE_DEVICE_LIST);
    const std::string line = "Stream from camera 127.0.0.5 to lo port 50000: 12 of 1000 packets lost ";
    const std::string log = harness.LogText();
    EXPECT_EQ(Count(log, line), 1u) << log;
    EXPECT_EQ(Count(log, "Stream from camera"), 1u) << "the clean stream writes nothing:\n" << log;
    EXPECT_NE(log.find("Fix: "), std::string::npos) << log;
    EXPECT_EQ(*wxRED, harness.ColourOf(line));
    EXPECT_EQ(harness.Cell(row, 2), serial + " (losing packets)");
    EXPECT_EQ(*wxRED, harness.list().GetItemTextColour(row)) << "the row is shown as a warning";

    // Nothing lost since: no new line, and the adapter is no longer marked.
    filter.Stream(1000, 0);
    harness.Command(ID_UPDATE_DEVICE_LIST);
    EXPECT_EQ(Count(harness.LogText(), "Stream from camera"), 1u) << harness.LogText();
    EXPECT_EQ(harness.Cell(RowOf(harness, "lo"), 2), serial);
    EXPECT_NE(*wxRED, harness.list().GetItemTextColour(RowOf(harness, "lo")));
}
