// The host command word: the main window started with it takes the machine's adapters on
// the per-user system file, created from the demo system when there is none yet, and
// discovers cameras through the adapters that are up at each rescan. It runs in a network
// namespace of the test's own, where only lo and the test's own veth pair are up: discovery
// goes nowhere else.
#include "tests/host/HostTestSupport.h"
#include "tests/host/KernelFilter.h"
#include "tests/support/FrameHarness.h"
#include "tests/support/TempSystem.h"

#include "netcheck/InterfaceList.h"
#include "sim/DemoSystem.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

using namespace HostTest;

TEST(HostWord, CreatesTheSystemFileFromTheDemoSystemWithHostModeAndListsTheMachinesAdapters)
{
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "would discover through the machine's own interfaces: " << LoopbackNetwork::Reason();
    TempSystem system;
    std::remove(system.systemPath().c_str());

    {
        FrameHarness harness({"kestrine", "Host"});
        EXPECT_NE(std::string::npos, harness.LogText().find("Host mode: the simulated system file '" +
                                                            system.systemPath() +
                                                            "' now takes this machine's adapters and discovers "
                                                            "cameras through every adapter that is up, at each rescan."))
            << harness.LogText();
        EXPECT_NE(-1, RowOf(harness, "lo")) << "the first list is the machine's already";
    }
    auto expected = nlohmann::ordered_json::parse(DemoSystem::Json());
    expected["host"] = {{"adapters", true}, {"discovery", {{"interfaces", "up"}}}};
    const auto written = system.Read();
    EXPECT_EQ(expected["host"], written["host"]);
    EXPECT_EQ(expected["devices"], written["devices"]) << "the demo system's devices stay";

    // Started again with the word, the file is left as it is.
    const std::string before = system.ReadText();
    FrameHarness again({"kestrine", "host"});
    EXPECT_NE(std::string::npos, again.LogText().find("has a host object already; it is left as it is."));
    EXPECT_EQ(before, system.ReadText());
}

// An adapter that comes up after the word's first run is searched at the next rescan: a
// camera behind a veth pair made afterwards shows in its row. A file an earlier version of
// the word wrote, which froze the list of interfaces then, is moved to the new form.
TEST(HostWord, AnAdapterMadeAfterTheFirstRunIsSearchedForCameras)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "would discover through the machine's own interfaces: " << LoopbackNetwork::Reason();
    TempSystem system;
    { FrameHarness first({"kestrine", "host"}); }

    CameraNamespace network("198.51.100.1/24", "198.51.100.20/24", "w");
    if (!network.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << network.problem();
    const std::string serial = "HW-" + std::to_string(::getpid());
    FakeCamera camera(serial, network.cameraInterface(), network.cameraAddress(), network.name());
    ASSERT_TRUE(camera.running()) << camera.problem();
    {
        FrameHarness later;
        const long row = RowOf(later, network.hostInterface());
        ASSERT_NE(-1, row) << "no row for " << network.hostInterface();
        EXPECT_EQ(serial, later.Cell(row, 2));
    }

    const std::vector<std::string> upNow = InterfaceList::UpWithIpv4();
    ASSERT_EQ((std::vector<std::string>{"lo", network.hostInterface()}), upNow);
    auto frozen = system.Read();
    frozen["host"]["discovery"]["interfaces"] = upNow;
    system.Write(frozen);
    FrameHarness moved({"kestrine", "host"});
    EXPECT_NE(std::string::npos, moved.LogText().find("it now discovers cameras through every adapter that is up"))
        << moved.LogText();
    EXPECT_EQ("up", system.Read()["host"]["discovery"]["interfaces"]);
    EXPECT_EQ(serial, moved.Cell(RowOf(moved, network.hostInterface()), 2));
}
