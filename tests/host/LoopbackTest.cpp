// Host mode end to end on loopback, against Aravis's fake GigE Vision camera (Debian's
// aravis-tools): the main window's row for lo names the camera after start-up, the Update
// Device List command finds a second camera started later, and the device-manager library
// moves its change counter only when the set of cameras changes.
#include "tests/support/FrameHarness.h"
#include "tests/host/GvcpResponder.h"
#include "tests/host/HostTestSupport.h"
#include "tests/host/KernelFilter.h"
#include "tests/support/TempSystem.h"

#include "gvcp/GvcpAck.h"
#include "hostnet/GvcpDiscovery.h"
#include "hostnet/HostInterfaces.h"

#include "app/WindowIds.h"
#include "ruvidir/ComponentLocator.h"
#include "ruvidir/DeviceManager.h"
#include "qvsdk/DeviceManagerApi.h"
#include "ruvidir/PropertyS.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

using namespace HostTest;
using GvcpTestPackets::GvcpResponder;
using namespace qvPELLIX::ruvidir;
using Json = nlohmann::ordered_json;

namespace {

// The serial carries the process id, so the fake cameras of two test programs running at once
// differ. For example, pid 4321 and suffix "A" give "LO-4321-A".
std::string Serial(const char* suffix)
{
    return "LO-" + std::to_string(::getpid()) + "-" + suffix;
}

// The GUID the host lists for lo, or "" when lo is not listed, so a comparison against it then
// fails instead of dereferencing null.
std::string LoopbackGuid()
{
    const auto all = HostInterfaces::List();
    const HostInterface* lo = FindInterface(all, "lo");
    return lo ? lo->guid : "";
}

std::string Text(int32_t handle, const char* name)
{
    PropertyS property;
    property = ComponentLocator(handle).findComponent(name);
    return property.isValid() ? property.read(0) : "<none>";
}

// Each translation of the device's InterfaceGUID enum, as a GUID string paired with its value; the
// list comes back empty once the device is bound to no interface.
std::vector<std::pair<std::string, int>> Interfaces(int32_t handle)
{
    EnumPropertyI<int> guid;
    guid = ComponentLocator(handle).findComponent("InterfaceGUID");
    std::vector<std::pair<std::string, int>> dictionary;
    guid.getTranslationDict(dictionary);
    return dictionary;
}

// The library's change counter of the device list.
uint32_t Counter()
{
    // Each reading opens the library, takes the counter and releases it again. A failing call
    // fails the test through EXPECT, and 0 is returned as read so far.
    ComponentHandle list = 0;
    uint32_t counter = 0;
    EXPECT_EQ(0, DMR_Init(&list));
    EXPECT_EQ(0, DMR_GetChangedCounter(list, &counter));
    EXPECT_EQ(0, DMR_Release());
    return counter;
}

}  // namespace

TEST(HostLoopback, StartUpShowsTheCameraInTheRowOfLo)
{
    // Without the filter installed the test skips rather than fails.
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    // Attached before the harness starts, so lo is filtered when start-up discovery runs.
    ASSERT_EQ("", filter.Enable("lo"));
    FakeCamera camera(Serial("A"), "127.0.0.1", "127.0.0.1");
    ASSERT_TRUE(camera.running()) << camera.problem();
    TempSystem system(HostSystem({"lo"}));

    // Constructing the harness starts the frame, and its start-up discovery fills the rows read
    // below.
    FrameHarness harness;

    const long row = RowOf(harness, "lo");
    ASSERT_NE(-1, row) << "no row for lo";
    EXPECT_EQ(0u, harness.Cell(row, 0).rfind("lo (127.0.0.1", 0)) << harness.Cell(row, 0);
    EXPECT_EQ("Enabled", harness.Cell(row, 1));
    EXPECT_EQ(camera.serial(), harness.Cell(row, 2));
    // Every other row has an empty camera column, because the camera answered on lo alone.
    for (long other = 0; other < harness.list().GetItemCount(); ++other) {
        if (other != row) {
            EXPECT_EQ("", harness.Cell(other, 2)) << harness.Cell(other, 0);
        }
    }
    // The filter is enabled; the network checks of lo may warn, as this machine is set.
    EXPECT_EQ(std::string::npos, harness.LogText().find("Warning: The filter driver")) << harness.LogText();
    // One camera fits in the device list, so no count of cameras left out may appear.
    EXPECT_EQ(std::string::npos, harness.LogText().find("than the device list holds")) << "nothing left out";
}

TEST(HostLoopback, UpdateDeviceListShowsASecondCameraStartedLater)
{
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "a second fake camera needs a second loopback address, given only in a network namespace of "
                        "the test's own: "
                     << LoopbackNetwork::Reason();
    FakeCamera first(Serial("A"), "127.0.0.1", "127.0.0.1");
    ASSERT_TRUE(first.running()) << first.problem();
    TempSystem system(HostSystem({"lo"}));
    FrameHarness harness;
    const long row = RowOf(harness, "lo");
    ASSERT_NE(-1, row);
    ASSERT_EQ(first.serial(), harness.Cell(row, 2));

    FakeCamera second(Serial("B"), "127.0.0.2", "127.0.0.2");
    ASSERT_TRUE(second.running()) << second.problem();
    // Before the update command the row still shows the first camera alone, so the second camera
    // must come from the command.
    EXPECT_EQ(first.serial(), harness.Cell(row, 2)) << "nothing changes before the update";
    const std::string before = harness.LogText();

    harness.Command(ID_UPDATE_DEVICE_LIST);

    EXPECT_EQ(first.serial() + ", " + second.serial(), harness.Cell(RowOf(harness, "lo"), 2));
    // Only the text logged by the update is checked: whatever lies past the length the log had
    // before.
    const std::string added = harness.LogText().substr(before.size());
    // The update's log starts with its heading at offset 0 and holds the closing line somewhere
    // after it.
    EXPECT_EQ(0u, added.find("Updating device list...\n")) << added;
    EXPECT_NE(std::string::npos, added.find("Done...\n")) << added;
}

TEST(HostLoopback, TheLogCountsTheCamerasTheDeviceListHasNoRoomFor)
{
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "a crowd of cameras on the GVCP port of loopback needs a network namespace of the test's own: "
                     << LoopbackNetwork::Reason();
    // With kMaxCameras + 88 answers, exactly 88 cameras exceed the list, and 88 is the count the
    // warning below quotes.
    const size_t beyond = 88;
    GvcpResponder crowd(
        [](int fd, const GvcpResponder::Bytes& command, const sockaddr_in& from) {
            // Every discovery command is answered as that many cameras, each with a serial
            // starting with "CROWD-".
            GvcpResponder::AnswerAsCameras(fd, command, from, GvcpDiscovery::kMaxCameras + beyond, "CROWD-");
        },
        Gvcp::kPort);
    // A port of 0 means the responder could not bind the GVCP port.
    ASSERT_NE(0, crowd.port()) << "the GVCP port of loopback is taken";
    TempSystem system(HostSystem({"lo"}, 2000));
    const std::string warning = "Warning: 88 more cameras answered than the device list holds and are not shown.";

    FrameHarness harness;

    const std::string shown = harness.Cell(RowOf(harness, "lo"), 2);
    // A full list of n serials joined by ", " has n - 1 commas; for example, 3 cameras give 2
    // commas.
    EXPECT_EQ(GvcpDiscovery::kMaxCameras - 1, static_cast<size_t>(std::count(shown.begin(), shown.end(), ',')));
    EXPECT_NE(std::string::npos, harness.LogText().find(warning)) << harness.LogText().substr(0, 2000);
    const std::string before = harness.LogText();
    harness.Command(ID_UPDATE_DEVICE_LIST);
    // Only the log after the update is searched, so the warning must be written again rather than
    // left over from start-up.
    EXPECT_NE(std::string::npos, harness.LogText().substr(before.size()).find(warning)) << "said again at each update";
}

TEST(HostLoopback, DiscoveredCamerasJoinTheFileDevicesAndMoveTheCounterOnlyWhenTheyChange)
{
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    FakeCamera camera(Serial("C"), "127.0.0.1", "127.0.0.1");
    ASSERT_TRUE(camera.running()) << camera.problem();
    Json document = HostSystem({"lo"});
    // A device from the system file sits beside the discovered camera, to check their order and
    // what each one names.
    document["devices"].push_back({{"serial", "FILE-1"}, {"product", "KV-GX1300C"}, {"interfaces", {"{A}"}}});
    TempSystem system(document);
    DeviceManager manager;

    manager.updateDeviceList();
    // One file device plus the one fake camera.
    ASSERT_EQ(2u, manager.deviceCount());
    EXPECT_EQ("FILE-1", manager.getDevice(0)->serial.read(0)) << "the file's devices come first";
    Device* found = manager.getDevice(1);
    EXPECT_EQ(camera.serial(), found->serial.read(0));
    EXPECT_EQ("Fake", found->product.read(0)) << "the model name";
    EXPECT_EQ("Aravis", Text(found->handle(), "Manufacturer"));
    EXPECT_EQ("<none>", Text(manager.getDevice(0)->handle(), "Manufacturer")) << "the file device names none";
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{LoopbackGuid(), 0}}), Interfaces(found->handle()));
    EXPECT_EQ("Present", found->state.readS());
    EXPECT_EQ(0u, manager.devicesLeftOut());
    // Kept so the returning camera can be checked to get this same handle back.
    const int32_t handle = found->handle();
    const uint32_t counter = Counter();

    manager.updateDeviceList();
    // An update that finds the same camera leaves the counter unchanged.
    EXPECT_EQ(counter, Counter()) << "the same cameras: the counter stays";

    // Once the camera stops, the next update marks it Absent and clears its interfaces, while the
    // file device stays Present.
    camera.Stop();
    manager.updateDeviceList();
    EXPECT_NE(counter, Counter()) << "a camera left: the counter moves";
    EXPECT_EQ("Absent", manager.getDevice(1)->state.readS());
    EXPECT_TRUE(Interfaces(handle).empty());
    EXPECT_EQ("Present", manager.getDevice(0)->state.readS());
    const uint32_t without = Counter();

    // With the same serial, the update matches the camera to the device already held instead of
    // adding a third.
    FakeCamera back(Serial("C"), "127.0.0.1", "127.0.0.1");
    ASSERT_TRUE(back.running()) << back.problem();
    manager.updateDeviceList();
    EXPECT_NE(without, Counter()) << "it is back: the counter moves";
    ASSERT_EQ(2u, manager.deviceCount());
    EXPECT_EQ(handle, manager.getDevice(1)->handle()) << "at its old place";
    EXPECT_EQ("Present", manager.getDevice(1)->state.readS());
}

TEST(HostLoopback, WithoutTheHostObjectNothingIsDiscovered)
{
    FakeCamera camera(Serial("D"), "127.0.0.1", "127.0.0.1");
    ASSERT_TRUE(camera.running()) << camera.problem();
    // The demo system has no host object, so the running fake camera must not appear among its
    // devices.
    TempSystem system;  // the demo system
    DeviceManager manager;
    manager.updateDeviceList();
    EXPECT_EQ(3u, manager.deviceCount()) << "the demo's three cameras only";
    for (unsigned int i = 0; i < manager.deviceCount(); ++i)
        EXPECT_NE(camera.serial(), manager.getDevice(i)->serial.read(0));
}
