// The host command word: the main window started with it takes the machine's adapters on
// the per-user system file, created from the demo system when there is none yet. It runs
// in a network namespace of the test's own, where only lo is up: discovery goes nowhere
// else.
#include "tests/host/HostTestSupport.h"
#include "tests/host/KernelFilter.h"
#include "tests/support/FrameHarness.h"
#include "tests/support/TempSystem.h"

#include "netcheck/InterfaceList.h"
#include "sim/DemoSystem.h"

#include <gtest/gtest.h>

#include <cstdio>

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
                                                            "cameras through lo."))
            << harness.LogText();
        EXPECT_NE(-1, RowOf(harness, "lo")) << "the first list is the machine's already";
    }
    auto expected = nlohmann::ordered_json::parse(DemoSystem::Json());
    expected["host"] = {{"adapters", true}, {"discovery", {{"interfaces", InterfaceList::UpWithIpv4()}}}};
    ASSERT_EQ((std::vector<std::string>{"lo"}), InterfaceList::UpWithIpv4());
    const auto written = system.Read();
    EXPECT_EQ(expected["host"], written["host"]);
    EXPECT_EQ(expected["devices"], written["devices"]) << "the demo system's devices stay";

    // Started again with the word, the file is left as it is.
    const std::string before = system.ReadText();
    FrameHarness again({"kestrine", "host"});
    EXPECT_NE(std::string::npos, again.LogText().find("has a host object already; it is left as it is."));
    EXPECT_EQ(before, system.ReadText());
}
