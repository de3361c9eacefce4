// Host mode end to end across a network: a network namespace made by the test, joined to
// this one by a veth pair, with Aravis's fake camera inside answering broadcast discovery.
// Its serial shows in the row of this side's veth interface and in no other row. All
// traffic stays on the pair and on loopback; the machine's other interfaces are listed as
// adapters but never discovered through.
#include "tests/support/FrameHarness.h"
#include "tests/host/HostTestSupport.h"
#include "tests/host/KernelFilter.h"
#include "tests/support/TempSystem.h"

#include "app/WindowIds.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace HostTest;

TEST(HostNamespace, ACameraBehindAVethPairShowsInTheRowOfThatInterfaceOnly)
{
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    CameraNamespace network;
    if (!network.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << network.problem();
    const std::string serial = "NS-" + std::to_string(::getpid());
    FakeCamera camera(serial, network.cameraInterface(), network.cameraAddress(), network.name());
    ASSERT_TRUE(camera.running()) << camera.problem();
    // lo is discovered through as well, to show that the camera does not answer there.
    TempSystem system(HostSystem({network.hostInterface(), "lo"}));

    FrameHarness harness;

    const long row = RowOf(harness, network.hostInterface());
    ASSERT_NE(-1, row) << "no row for " << network.hostInterface();
    const std::string shown = network.hostInterface() + " (" + network.hostAddress();
    EXPECT_EQ(shown, harness.Cell(row, 0).substr(0, shown.size()));
    EXPECT_EQ(serial, harness.Cell(row, 2));
    ASSERT_NE(-1, RowOf(harness, "lo"));
    for (long other = 0; other < harness.list().GetItemCount(); ++other) {
        if (other != row) {
            EXPECT_EQ(std::string::npos, harness.Cell(other, 2).find(serial))
                << "also in the row of " << harness.Cell(other, 0);
        }
    }

    // Gone from the namespace, gone from the row at the next update.
    camera.Stop();
    harness.Command(ID_UPDATE_DEVICE_LIST);
    EXPECT_EQ("", harness.Cell(RowOf(harness, network.hostInterface()), 2));
}
