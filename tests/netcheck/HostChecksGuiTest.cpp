// The network checks in the main window, in host mode on a veth pair of the test's own
// network namespace: a red log line for each check that warns on an adapter that can carry
// a camera or has one behind it, and each setup-hint page's check measured on every
// adapter. Simulated adapters (the demo system's, or any named like an interface of this
// machine) are neither checked nor shown.
#include "tests/netcheck/VethPair.h"

#include "tests/host/HostTestSupport.h"
#include "tests/host/KernelFilter.h"
#include "tests/support/Expectations.h"
#include "tests/support/FrameHarness.h"
#include "tests/support/TempSystem.h"

#include "app/WindowIds.h"
#include "help/NICSetupHintDlg.h"
#include "hostnet/HostInterfaces.h"
#include "netcheck/SysctlReader.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>

#include <unistd.h>

using namespace HostTest;

namespace {

// One check line as a hint page shows it: the label text, and whether it is drawn in red.
struct ShownLine {
    std::string text;
    // This is true only when the foreground colour equals `wxRED` exactly.
    bool red;
};

// Walks the window tree depth-first and collects every `wxStaticText` named "checkText". The lines
// come out in the order of the child lists, which is the order the page shows them.
void CollectCheckLines(const wxWindow& window, std::vector<ShownLine>& lines)
{
    for (const wxWindow* child : window.GetChildren()) {
        if (const auto* text = dynamic_cast<const wxStaticText*>(child); text && text->GetName() == "checkText")
        {
            // The page wraps a long line; what it says is the same.
            wxString label = text->GetLabel();
            // Line breaks added by wrapping become spaces, so a comparison sees the whole line as
            // one string.
            label.Replace("\n", " ");
            lines.push_back({label.utf8_string(), text->GetForegroundColour() == *wxRED});
        }
        // Recurses into every child, because check lines can sit inside nested panels.
        CollectCheckLines(*child, lines);
    }
}

// A hint page: its check lines are recorded, then it is left with `answer`.
class ExpectHintChecks : public wxExpectModalBase<NICSetupHintDlg, ExpectHintChecks> {
public:
    // The vector is not owned. It must outlive the expectation, since `OnInvoked` writes into it
    // when the dialog opens.
    ExpectHintChecks(std::vector<ShownLine>* lines, int answer) : lines_(lines), answer_(answer) {}

protected:
    // Runs while the page is shown as a modal. It records the lines, then ends the modal with the
    // stored answer as its result.
    int OnInvoked(NICSetupHintDlg* dlg) const override
    {
        CollectCheckLines(*dlg, *lines_);
        return answer_;
    }

private:
    // The owner of the vector is `FirstTwoPages`.
    std::vector<ShownLine>* lines_;
    int answer_;
};

// The check lines of the first two pages (interrupt moderation, MTU).
std::pair<std::vector<ShownLine>, std::vector<ShownLine>> FirstTwoPages(FrameHarness& harness)
{
    // Opening the hints command shows two modals in turn. Answering `wxID_FORWARD` on the first
    // leads to the second, and `wxID_CANCEL` on the second ends the dialog. `wxTEST_DIALOG`
    // expects exactly these two modals, in this order.
    std::vector<ShownLine> first;
    std::vector<ShownLine> second;
    wxTEST_DIALOG(harness.Command(ID_DISPLAY_NIC_SETUP_HINTS), ExpectHintChecks(&first, wxID_FORWARD),
                  ExpectHintChecks(&second, wxID_CANCEL));
    return {first, second};
}

// Returns the first line that begins with the name followed by ": ". The colon keeps "eth1" from
// matching "eth10". The pointer points into `lines`, so it is valid only while that vector is
// alive.
const ShownLine* LineOf(const std::vector<ShownLine>& lines, const std::string& interfaceName)
{
    for (const auto& line : lines) {
        // `rfind` from position 0 is a prefix test: it matches only at the start of the string.
        if (line.text.rfind(interfaceName + ": ", 0) == 0)
            return &line;
    }
    return nullptr;
}

}  // namespace

TEST(HostChecks, AnAdapterThatCanCarryACameraIsWarnedAboutWithOrWithoutOneAndItsPageShowsEveryAdapter)
{
    // The test makes interfaces and changes settings, so it runs only when the kernel allows it
    // and inside its own network namespace.
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "needs a network namespace of the test's own: " << LoopbackNetwork::Reason();
    // A warning is expected unless the adapter has neither an address nor a camera. That makes the
    // last case the only one that gets to the hint pages.
    const struct {
        const char* what;
        bool address;  // the standard end keeps its IPv4 address
        bool camera;   // a camera of the file behind the standard end
        bool warned;
    } cases[] = {
        {"with an address, no camera", true, false, true},
        {"with an address and a camera", true, true, true},
        {"without an address, with a camera", false, true, true},
        {"without an address or a camera", false, false, false},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh pair, which the pair object removes when it goes out of scope, so
        // cases don't see each other's interfaces.
        VethPair pair(false);
        ASSERT_EQ("", pair.problem());
        if (!c.address) {
            // The flush removes the standard end's IPv4 address. That leaves the camera, where
            // there is one, as the only thing that gets it checked.
            ASSERT_EQ(0, HostTest::Run({"ip", "address", "flush", "dev", pair.standard()}).exitCode);
        }
        const std::vector<HostInterface> interfaces = HostInterfaces::List();
        const HostInterface* standard = FindInterface(interfaces, pair.standard());
        ASSERT_NE(nullptr, standard);
        // The camera is tied to the adapter by the interface's guid as listed from the machine,
        // not by its name.
        auto document = HostSystem({});
        if (c.camera) {
            // The pid makes the serial differ between test processes.
            document["devices"].push_back({{"serial", "CHK-" + std::to_string(::getpid())},
                                           {"product", "KV-GX1300C"},
                                           {"interfaces", {standard->guid}}});
        }
        TempSystem system(document);

        FrameHarness harness;

        // Only the start of the warning, up to "Jumbo frames", is matched, because the log line
        // continues past it.
        const std::string mtuWarning = "Warning: adapter " + pair.standard() +
                                       ": MTU 1500 (device maximum 65535); recommended 9000 (sudo ip link set dev " +
                                       pair.standard() + " mtu 9000). Jumbo frames";
        // The test's namespace starts with the machine's `default`, and has no default route.
        const auto byDefault = SysctlReader::RpFilterDefault().value;
        ASSERT_TRUE(byDefault);
        // The value for `default` is read from the namespace rather than fixed, because it is
        // inherited from the machine.
        const std::string rpWarning = "Warning: adapter " + pair.standard() + ": reverse-path filter 1 (all 0, " +
                                      "default " + std::to_string(*byDefault) + ", " + pair.standard() +
                                      " 1; no default route); recommended 0, or 2 where a default route exists (sudo "
                                      "sysctl -w net.ipv4.conf." + pair.standard() + ".rp_filter=0). Reverse-path";
        const std::string log = harness.LogText();
        // Both warnings must appear together, and only in the cases marked `warned`.
        EXPECT_EQ(c.warned, log.find(mtuWarning) != std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(c.warned, log.find(rpWarning) != std::string::npos) << c.what << ":\n" << log;
        // Loopback has an address but is never warned about.
        EXPECT_EQ(std::string::npos, log.find("Warning: adapter lo")) << c.what << ": loopback carries no camera";
        if (c.warned) {
            EXPECT_EQ(*wxRED, harness.ColourOf(mtuWarning)) << c.what;
            EXPECT_EQ(*wxRED, harness.ColourOf(rpWarning)) << c.what;
        }
        // The pages are opened only for the adapter that has neither an address nor a camera. This
        // shows that the pages list an adapter even when the log is silent about it.
        if (c.warned || c.camera)
            continue;

        // The pages show every adapter that is an interface of this machine, watched or not.
        const auto [moderation, mtu] = FirstTwoPages(harness);
        EXPECT_FALSE(moderation.empty());
        const ShownLine* standardLine = LineOf(mtu, pair.standard());
        ASSERT_NE(nullptr, standardLine);
        // A page line has its own form: the name, the value, ": warn", and the recommendation with
        // its command. It differs from the log's "Warning: adapter" text.
        EXPECT_EQ(pair.standard() + ": MTU 1500 (device maximum 65535): warn; recommended 9000: sudo ip link set dev " +
                      pair.standard() + " mtu 9000",
                  standardLine->text);
        EXPECT_TRUE(standardLine->red);
        const ShownLine* jumboLine = LineOf(mtu, pair.jumbo());
        ASSERT_NE(nullptr, jumboLine);
        // The jumbo end is already at 9000, so it passes and is not red.
        EXPECT_EQ(pair.jumbo() + ": MTU 9000 (device maximum 65535): pass", jumboLine->text);
        EXPECT_FALSE(jumboLine->red);
        ASSERT_NE(nullptr, LineOf(mtu, "lo"));
        // Loopback reports no device maximum, so its line has no part in brackets.
        EXPECT_EQ("lo: MTU 65536: pass", LineOf(mtu, "lo")->text);
    }
}

TEST(HostChecks, AnInterfaceWhoseNameIsNoUtf8IsCheckedAndShownEscaped)
{
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "needs a network namespace of the test's own: " << LoopbackNetwork::Reason();
    // Byte 0xFF is not valid UTF-8. With the pid taken modulo 100000, the name is at most 7 bytes,
    // well within Linux's limit on interface names.
    const std::string name = "k\xff" + std::to_string(::getpid() % 100000);
    std::string problem;
    ASSERT_TRUE(RunStep({"ip", "link", "add", name, "mtu", "1500", "up", "type", "veth", "peer", "name", "kop0"},
                        problem))
        << problem;
    // These steps are recorded instead of asserted. A failure then still reaches the delete step,
    // and is only reported once the link is gone.
    const bool ready = RunStep({"ip", "link", "set", "kop0", "up"}, problem) &&
                       RunStep({"ip", "address", "add", "203.0.113.1/24", "dev", name}, problem);
    {
        TempSystem system(HostSystem({}));
        FrameHarness harness;
        // The raw byte is shown as the four characters "\xFF". `substr(2)` skips the "k" and that
        // byte, leaving the pid digits.
        const std::string shown = "Warning: adapter k\\xFF" + name.substr(2) + ": MTU 1500";
        EXPECT_NE(std::string::npos, harness.LogText().find(shown)) << harness.LogText();
    }
    // Deleting one end of a veth pair removes its peer `kop0` too.
    HostTest::Run({"ip", "link", "del", name});
    EXPECT_TRUE(ready) << problem;
}

TEST(HostChecks, ASimulatedAdapterNamedLikeAnInterfaceIsNeitherCheckedNorGivenCameraAddresses)
{
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "needs a network namespace of the test's own: " << LoopbackNetwork::Reason();
    VethPair pair(false);
    ASSERT_EQ("", pair.problem());
    // A file without a host object: its adapters are simulated, however they are called.
    // Behind each a camera outside every network of the interface of that name.
    nlohmann::ordered_json document = HostSystem({});
    // Without `host`, every adapter in the file is simulated, even one named after a real
    // interface such as the pair's end or `lo`.
    document.erase("host");
    const std::string names[] = {pair.standard(), "lo", "lo (127.0.0.1, ::1)"};
    for (size_t i = 0; i < std::size(names); ++i) {
        // The guids differ only in their last digit, which is enough for the three adapters here.
        const std::string guid = "{186C194A-0000-4000-8000-00000000000" + std::to_string(i) + "}";
        document["adapters"].push_back({{"name", names[i]}, {"guid", guid}, {"filterEnabled", true}});
        document["devices"].push_back({{"serial", "SIM-" + std::to_string(i)},
                                       {"product", "KV-GX1300C"},
                                       {"interfaces", {guid}},
                                       {"ipAddress", "203.0.113.2" + std::to_string(i)},
                                       {"subnetMask", "255.255.255.0"},
                                       {"macAddress", "00:11:1c:00:00:0" + std::to_string(i)}});
    }
    TempSystem system(document);

    FrameHarness harness;

    const std::string log = harness.LogText();
    // No adapter warning, no camera warning and no warning about adapters may appear, because
    // simulated adapters are not checked at all.
    EXPECT_EQ(std::string::npos, log.find("Warning: adapter")) << log;
    EXPECT_EQ(std::string::npos, log.find("Warning: Camera")) << log;
    EXPECT_EQ(std::string::npos, log.find("Warning: Adapters")) << log;
    // There is one row per camera, in the order of the file, which is why row n shows the serial
    // SIM-n.
    ASSERT_EQ(static_cast<int>(std::size(names)), harness.list().GetItemCount());
    for (long row = 0; row < harness.list().GetItemCount(); ++row) {
        EXPECT_EQ("SIM-" + std::to_string(row), harness.Cell(row, 2));
        // No row may offer to assign camera addresses.
        EXPECT_FALSE(harness.frame().CanAssignCameraAddresses(static_cast<uint64_t>(row))) << harness.Cell(row, 0);
    }
    const auto [moderation, mtu] = FirstTwoPages(harness);
    // Both pages are empty, because no simulated adapter is measured.
    EXPECT_TRUE(moderation.empty());
    EXPECT_TRUE(mtu.empty());
}

TEST(HostChecks, TheDemoSystemsSimulatedAdaptersAreNeitherCheckedNorShown)
{
    // No kernel or namespace check is needed: this test makes nothing on the network.
    TempSystem system;
    FrameHarness harness;
    EXPECT_EQ(std::string::npos, harness.LogText().find("Warning: adapter")) << harness.LogText();
    const auto [moderation, mtu] = FirstTwoPages(harness);
    EXPECT_TRUE(moderation.empty());
    EXPECT_TRUE(mtu.empty());
}
