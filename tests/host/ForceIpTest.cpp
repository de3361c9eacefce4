// Cameras that answer but cannot be reached, across veth pairs into network namespaces of
// the test's own (documentation networks only): FORCEIP_CMD sent to a camera of the tests'
// own (GvcpCamera) by the sender, by kestrine-check and from the adapter's context menu,
// with the warnings of the address checks before and after.
#include "tests/host/GvcpCamera.h"
#include "tests/host/HostTestSupport.h"
#include "tests/host/KernelFilter.h"
#include "tests/support/Expectations.h"
#include "tests/support/FrameHarness.h"
#include "tests/support/Process.h"
#include "tests/support/TempSystem.h"

#include "adapters/AssignAddressDialog.h"
#include "app/WindowIds.h"
#include "netcheck/ForceIpSender.h"
#include "netcheck/Ipv4Network.h"
#include "ruvidir/DeviceManager.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <chrono>

#include <unistd.h>

using namespace HostTest;
using namespace std::chrono_literals;

namespace {

const std::array<uint8_t, 6> kMac = {0x02, 0x00, 0x5e, 0x00, 0x53, 0x07};
const char* const kMacText = "02:00:5e:00:53:07";

// Appends the process id to the tag, for example "FS-4242", so serials from runs side by side
// differ.
std::string Serial(const char* tag)
{
    return std::string(tag) + "-" + std::to_string(::getpid());
}

// The address must parse, because the result is dereferenced unchecked. The interface and MAC are
// always the namespace's host end and kMac.
ForceIpSender::Request RequestFor(const CameraNamespace& network, const std::string& address)
{
    const auto given = Ipv4Network::Parse(address);
    return {network.hostInterface(), kMac, given->address, given->mask(), 0};
}

// The labels of the context menu of the row of `interface`.
std::vector<std::string> MenuOf(FrameHarness& harness, const std::string& interface)
{
    // The row is selected before CreateContextMenu, so the menu is built for that adapter.
    // Separators are recorded as "-" so that expected lists show where they fall. A null menu
    // gives an empty list.
    const long row = RowOf(harness, interface);
    harness.list().SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    std::vector<std::string> labels;
    const auto menu = harness.list().CreateContextMenu();
    for (size_t i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        const wxMenuItem* item = menu->FindItemByPosition(i);
        labels.push_back(item->IsSeparator() ? "-" : item->GetItemLabel().utf8_string());
    }
    return labels;
}

// Answers the dialog: refuses two bad addresses, then enters `address` and presses OK.
class EnterAddress : public wxExpectModalBase<AssignAddressDialog, EnterAddress> {
public:
    EnterAddress(std::string serial, std::string address) : serial_(std::move(serial)), address_(std::move(address))
    {
    }

protected:
    // Checks the suggested address, then types three bad ones and reads the refusal after each. It
    // then types address_ and returns wxID_OK, which becomes the result of the dialog's ShowModal.
    int OnInvoked(AssignAddressDialog* dialog) const override
    {
        wxTextCtrl* field = dialog->AddressField(0);
        EXPECT_EQ("192.0.2.2", field->GetValue().utf8_string()) << "the first free address after the adapter's";
        const struct {
            const char* entered;
            const char* refusal;
        } bad[] = {
            {"198.51.100.9", "outside the adapter's network 192.0.2.0/24"},
            {"192.0.2.1", "the adapter's own address"},
            {"192.0.2.300", "is no IPv4 address"},
        };
        // Refusal() is read right after each SetValue, so it must follow the field's current text.
        // Every refusal must also name the camera's serial.
        for (const auto& c : bad) {
            field->SetValue(c.entered);
            const auto refusal = dialog->Refusal();
            EXPECT_TRUE(refusal && refusal->utf8_string().find(c.refusal) != std::string::npos)
                << c.entered << ": " << (refusal ? refusal->utf8_string() : "accepted");
            EXPECT_TRUE(refusal && refusal->utf8_string().find(serial_) != std::string::npos) << "names the camera";
        }
        // A valid address must leave no refusal before OK is returned.
        field->SetValue(address_);
        EXPECT_FALSE(dialog->Refusal());
        return wxID_OK;
    }

private:
    std::string serial_;
    std::string address_;
};

// Chooses Assign Camera Addresses on the row of `interface`, answers the dialog with
// EnterAddress, and answers what the log gained meanwhile.
std::string AssignFromTheMenu(FrameHarness& harness, const std::string& interface, const std::string& serial,
                              const std::string& address)
{
    // Only the log text added from here on is returned, so warnings from startup neither satisfy
    // nor spoil the caller's checks.
    const size_t before = harness.LogText().size();
    EnterAddress answer(serial, address);
    // The hook takes over the dialog's ShowModal and hands it to EnterAddress.
    // CheckUnmetExpectations fails the test if no such dialog appeared.
    wxTestingModalHook hook;
    hook.AddExpectation(answer);
    wxCommandEvent choose(wxEVT_MENU, ID_ASSIGN_CAMERA_ADDRESSES);
    // Called only to select the interface's row; the labels it returns are discarded.
    MenuOf(harness, interface);
    harness.list().GetEventHandler()->ProcessEvent(choose);
    hook.CheckUnmetExpectations();
    return harness.LogText().substr(before);
}

std::string IpAddressOf(const std::string& serial)
{
    // Builds a new device manager and returns the address of the device with this serial, or empty
    // if none has it.
    qvPELLIX::ruvidir::DeviceManager devices;
    for (unsigned i = 0; i < devices.deviceCount(); ++i) {
        auto* device = devices.getDevice(i);
        if (device && device->serial.read() == serial)
            return device->ipAddress.read();
    }
    return "";
}

}  // namespace

TEST(ForceIp, TheCameraTakesTheAddressAndTheSenderConfirmsIt)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "no network namespace of the test's own: " << LoopbackNetwork::Reason();
    CameraNamespace network("192.0.2.1/24", "198.51.100.7/24", "s");
    if (!network.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << network.problem();
    GvcpCamera camera(network, Serial("FS"), kMac, "198.51.100.7/24");
    ASSERT_EQ("", camera.problem());

    // The sender must report Acknowledged, and the camera's own record must show the new address
    // with its prefix.
    const auto result = ForceIpSender::Send(RequestFor(network, "192.0.2.50/24"));

    EXPECT_EQ(ForceIpSender::Outcome::Acknowledged, result.outcome) << result.text();
    EXPECT_EQ("192.0.2.50/24", camera.address());
}

TEST(ForceIp, AnswersThatAreNoAcknowledgementChangeNothingAndEndInTime)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "no network namespace of the test's own: " << LoopbackNetwork::Reason();
    CameraNamespace network("192.0.2.1/24", "198.51.100.7/24", "f");
    if (!network.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << network.problem();
    using Mode = GvcpCamera::ForceIp;
    using Outcome = ForceIpSender::Outcome;
    // A MAC other than kMac, for the cases where the command must not name this camera.
    const auto otherMac = std::array<uint8_t, 6>{0x02, 0x00, 0x5e, 0x00, 0x53, 0x99};
    const struct {
        const char* what;
        Mode mode;
        std::array<uint8_t, 6> cameraMac;
        Outcome outcome;
    } cases[] = {
        {"a camera with another MAC ignores it", Mode::Obey, otherMac, Outcome::NoAnswer},
        {"an error status", Mode::Refuse, kMac, Outcome::ErrorStatus},
        {"another device acknowledges", Mode::AckAnyMac, otherMac, Outcome::NotConfirmed},
        {"wrong ack_id, short, long, another answer", Mode::Malformed, kMac, Outcome::NoAnswer},
        {"a flood with a wrong ack_id", Mode::Flood, kMac, Outcome::NoAnswer},
        {"claims the new address from its old one", Mode::Pretend, kMac, Outcome::NotConfirmed},
    };
    for (const auto& c : cases) {
        GvcpCamera camera(network, Serial("FF"), c.cameraMac, "198.51.100.7/24", c.mode);
        ASSERT_EQ("", camera.problem());
        const auto started = std::chrono::steady_clock::now();
        // With a 1000 ms timeout, 10 s is a loose bound that still catches a wait that never ends,
        // such as one kept alive by the Flood mode's answers.
        const auto result = ForceIpSender::Send(RequestFor(network, "192.0.2.50/24"), 1000ms);
        const auto took = std::chrono::steady_clock::now() - started;

        EXPECT_EQ(c.outcome, result.outcome) << c.what << ": " << result.text();
        EXPECT_EQ("198.51.100.7/24", camera.address()) << c.what;
        EXPECT_LT(took, 10s) << c.what << ": the wait is bounded by the timeout";
        // Only the error-status case has a status code to check.
        if (c.outcome == Outcome::ErrorStatus) {
            EXPECT_EQ(0x8006, result.status);
        }
        // Obey mode, whose camera has another MAC, is left out of the arrival count. Every other
        // mode must have counted at least one command.
        if (c.mode != Mode::Obey) {
            EXPECT_GE(camera.forceIpCommands(), 1) << c.what << ": the command reached the camera";
        }
    }
}

TEST(ForceIp, TheCommandLineToolAnswersWithItsExitStatus)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "no network namespace of the test's own: " << LoopbackNetwork::Reason();
    CameraNamespace network("192.0.2.1/24", "198.51.100.7/24", "c");
    if (!network.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << network.problem();
    // The tool is taken from the build's binary folder.
    const std::string tool = std::string(KESTRINE_BIN_DIR) + "/kestrine-check";
    {
        // The refusing camera lives only inside this block, so afterwards the camera below, with
        // the same serial, is the only one answering.
        GvcpCamera refusing(network, Serial("FC"), kMac, "198.51.100.7/24", GvcpCamera::ForceIp::Refuse);
        const auto refused =
            Process::Run({tool, "--force-ip", kMacText, "192.0.2.50/24", "--interface", network.hostInterface()});
        EXPECT_EQ(1, refused.exitCode) << refused.output;
        // A refusal exits 1 and reports the camera's status code in hexadecimal.
        EXPECT_NE(std::string::npos, refused.output.find("error status 0x8006")) << refused.output;
    }
    GvcpCamera camera(network, Serial("FC"), kMac, "198.51.100.7/24");
    // An address without "/prefix" is a usage error: exit 2, and nothing is sent, as the unchanged
    // camera address shows.
    const auto bad = Process::Run({tool, "--force-ip", kMacText, "192.0.2.50", "--interface", network.hostInterface()});
    EXPECT_EQ(2, bad.exitCode) << bad.output;
    EXPECT_EQ("198.51.100.7/24", camera.address()) << "nothing sent on bad arguments";

    // Options given in another order must still parse. Success prints exactly one line and exits
    // 0.
    const auto done =
        Process::Run({tool, "--interface", network.hostInterface(), "--force-ip", kMacText, "192.0.2.50/24"});

    EXPECT_EQ(0, done.exitCode) << done.output;
    EXPECT_EQ("Assigning 192.0.2.50/24 to " + std::string(kMacText) + " through " + network.hostInterface() +
                  ": acknowledged.\n",
              done.output);
    EXPECT_EQ("192.0.2.50/24", camera.address());
}

TEST(HostAddresses, ACameraOutsideTheNetworkIsWarnedAboutAndGivenAnAddressFromTheMenu)
{
    // Needs the kernel filter and a private namespace. If either is missing, the test is skipped.
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "no network namespace of the test's own: " << LoopbackNetwork::Reason();
    CameraNamespace network("192.0.2.1/24", "198.51.100.7/24", "g");
    if (!network.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << network.problem();
    const std::string serial = Serial("FG");
    GvcpCamera camera(network, serial, kMac, "198.51.100.7/24");
    ASSERT_EQ("", camera.problem());
    // The scratch system is given only the host interface, which is filtered before the window
    // opens.
    TempSystem system(HostSystem({network.hostInterface()}));
    ASSERT_EQ("", filter.Enable(network.hostInterface()));
    FrameHarness harness;
    const std::string warning = "Warning: Camera " + serial + " at 198.51.100.7/24 answered through adapter " +
                                network.hostInterface() +
                                " (192.0.2.1/24) from outside its network: it cannot be opened until its address "
                                "is changed; right-click the adapter and choose Assign Camera Addresses.";
    // The warning must be in the startup log in red, and the camera's serial must still appear in
    // column 2 of its adapter's row.
    ASSERT_NE(std::string::npos, harness.LogText().find(warning + "\n")) << harness.LogText();
    EXPECT_EQ(*wxRED, harness.ColourOf(warning));
    EXPECT_EQ(serial, harness.Cell(RowOf(harness, network.hostInterface()), 2));
    // The separator and the Assign entry appear only for an adapter with a camera outside its
    // network. lo, with no camera, gets one entry.
    EXPECT_EQ((std::vector<std::string>{"&Disable filter driver", "-", "&Assign Camera Addresses..."}),
              MenuOf(harness, network.hostInterface()));
    EXPECT_EQ(1u, MenuOf(harness, "lo").size()) << "no camera behind lo";

    // After assigning, the log must show an acknowledgement, no new camera warning and a rescan.
    // The Assign entry must then leave the menu, and the device must report its new address.
    const std::string after = AssignFromTheMenu(harness, network.hostInterface(), serial, "192.0.2.50");
    EXPECT_NE(std::string::npos, after.find("Assigning 192.0.2.50/24 to camera " + serial + " (" + kMacText +
                                            ") through adapter " + network.hostInterface() + ": acknowledged.\n"))
        << after;
    EXPECT_EQ(std::string::npos, after.find("Warning: Camera")) << after;
    EXPECT_NE(std::string::npos, after.find("Updating device list...")) << "rescanned";
    EXPECT_EQ("192.0.2.50/24", camera.address());
    EXPECT_EQ(std::vector<std::string>{"&Disable filter driver"}, MenuOf(harness, network.hostInterface()));
    EXPECT_EQ(serial, harness.Cell(RowOf(harness, network.hostInterface()), 2));
    EXPECT_EQ("192.0.2.50", IpAddressOf(serial)) << "the device shows its new address";
}

TEST(HostAddresses, AFakeCameraInsideTheNetworkGetsNoWarningAndNoEntry)
{
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "no network namespace of the test's own: " << LoopbackNetwork::Reason();
    CameraNamespace network("192.0.2.1/24", "192.0.2.7/24", "i");
    if (!network.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << network.problem();
    const std::string serial = Serial("FI");
    // FakeCamera stands inside the adapter's network. If it cannot run, the test is skipped.
    FakeCamera camera(serial, network.cameraInterface(), network.cameraAddress(), network.name());
    if (!camera.running())
        GTEST_SKIP() << camera.problem();
    TempSystem system(HostSystem({network.hostInterface()}));
    ASSERT_EQ("", filter.Enable(network.hostInterface()));
    FrameHarness harness;

    EXPECT_EQ(serial, harness.Cell(RowOf(harness, network.hostInterface()), 2));
    // The interface's own settings may be warned about; its camera and its network may not.
    EXPECT_EQ(std::string::npos, harness.LogText().find("Warning: Camera")) << harness.LogText();
    EXPECT_EQ(std::string::npos, harness.LogText().find("Warning: Adapters ")) << harness.LogText();
    EXPECT_EQ(std::vector<std::string>{"&Disable filter driver"}, MenuOf(harness, network.hostInterface()));
}

TEST(HostAddresses, TwoAdaptersInOneNetworkAndARouteThroughTheOtherOneAreWarnedAbout)
{
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "no network namespace of the test's own: " << LoopbackNetwork::Reason();
    CameraNamespace first("192.0.2.1/24", "192.0.2.7/24", "a");
    if (!first.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << first.problem();
    CameraNamespace second("192.0.2.2/24", "192.0.2.8/24", "b");
    ASSERT_EQ("", second.problem());
    const std::string serial = Serial("FR");
    GvcpCamera camera(second, serial, kMac, "192.0.2.8/24");
    ASSERT_EQ("", camera.problem());
    // The kernel's route to the camera leaves through the first adapter.
    ASSERT_EQ(0, HostTest::Run({"ip", "route", "add", "192.0.2.8/32", "dev", first.hostInterface()}).exitCode);
    // Only the second adapter is given to the scratch system and filtered.
    TempSystem system(HostSystem({second.hostInterface()}));
    ASSERT_EQ("", filter.Enable(second.hostInterface()));
    FrameHarness harness;

    const std::string log = harness.LogText();
    // Both warnings must appear: the two adapters share a network, and the route to the camera
    // leaves through the first adapter.
    EXPECT_NE(std::string::npos, log.find("Warning: Adapters " + first.hostInterface() + " (192.0.2.1/24) and " +
                                          second.hostInterface() +
                                          " (192.0.2.2/24) share the network 192.0.2.0/24"))
        << log;
    EXPECT_NE(std::string::npos, log.find("Warning: Camera " + serial + " at 192.0.2.8/24 answered through adapter " +
                                          second.hostInterface() + " (192.0.2.2/24), but the route to it leaves "
                                          "through " + first.hostInterface()))
        << log;
    EXPECT_EQ(std::vector<std::string>{"&Disable filter driver"}, MenuOf(harness, second.hostInterface()))
        << "inside its network: nothing to assign";
}

TEST(HostAddresses, ACameraWithoutAnAddressOrWithTheAdaptersOwnIsToldSoAndOfferedOne)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "no network namespace of the test's own: " << LoopbackNetwork::Reason();
    const struct {
        const char* what;
        const char* tag;
        const char* claimed;  // the address the camera answers with
        const char* says;     // after "Warning: Camera <serial>"
    } cases[] = {
        {"no address", "0", "0.0.0.0",
         " answered through adapter IF (192.0.2.1/24) from 0.0.0.0: it has no address and cannot be opened until it "
         "is given one; right-click the adapter and choose Assign Camera Addresses."},
        {"the adapter's own address", "c", "192.0.2.1",
         " at 192.0.2.1/24 answered through adapter IF (192.0.2.1/24) with the address of adapter IF itself: the "
         "address is used twice, and neither can be reached reliably; right-click the adapter and choose Assign "
         "Camera Addresses."},
    };
    for (const auto& c : cases) {
        CameraNamespace network("192.0.2.1/24", "198.51.100.7/24", c.tag);
        ASSERT_EQ("", network.problem()) << c.what;
        const std::string serial = Serial("FA") + c.tag;
        GvcpCamera camera(network, serial, kMac, "198.51.100.7/24");
        ASSERT_EQ("", camera.problem()) << c.what;
        camera.Claim(*Ipv4Network::ParseAddress(c.claimed));
        TempSystem system(HostSystem({network.hostInterface()}));
        FrameHarness harness;
        std::string says = c.says;
        // Replaces every " IF ", keeping its spaces. at + 1 skips the leading space, and the next
        // search from at passes over the inserted name. The second case has two such places.
        for (size_t at = says.find(" IF "); at != std::string::npos; at = says.find(" IF ", at))
            says.replace(at + 1, 2, network.hostInterface());

        const std::string log = harness.LogText();
        EXPECT_NE(std::string::npos, log.find("Warning: Camera " + serial + says + "\n")) << c.what << "\n" << log;
        // Neither case is about routing, so no route warning may appear.
        EXPECT_EQ(std::string::npos, log.find("the route to it")) << c.what << "\n" << log;
        EXPECT_EQ((std::vector<std::string>{"&Disable filter driver", "-", "&Assign Camera Addresses..."}),
                  MenuOf(harness, network.hostInterface()))
            << c.what;
    }
}

TEST(HostAddresses, AssigningIsConfirmedOnlyByAnAnswerFromTheNewAddress)
{
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "no network namespace of the test's own: " << LoopbackNetwork::Reason();
    CameraNamespace network("192.0.2.1/24", "198.51.100.7/24", "p");
    ASSERT_EQ("", network.problem());
    const std::string serial = Serial("FP");
    // Pretend mode acknowledges the command but keeps its old address, so the assignment cannot be
    // confirmed.
    GvcpCamera camera(network, serial, kMac, "198.51.100.7/24", GvcpCamera::ForceIp::Pretend);
    ASSERT_EQ("", camera.problem());
    TempSystem system(HostSystem({network.hostInterface()}));
    FrameHarness harness;
    const std::string after = AssignFromTheMenu(harness, network.hostInterface(), serial, "192.0.2.50");
    const std::string line = "Assigning 192.0.2.50/24 to camera " + serial + " (" + kMacText + ") through adapter " +
                             network.hostInterface() +
                             ": acknowledged, but the camera does not answer from the new address.\n";
    EXPECT_NE(std::string::npos, after.find(line)) << after;
    EXPECT_EQ(*wxRED, harness.ColourOf("Assigning 192.0.2.50/24"));
    EXPECT_EQ("198.51.100.7/24", camera.address()) << "it only pretended";
}
