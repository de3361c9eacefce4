// The network checks in the main window, in host mode on a veth pair of the test's own
// network namespace: a red log line for each check that warns on an adapter with a camera
// behind it, and each setup-hint page's check measured on every adapter. With the demo
// system's simulated adapters nothing is checked or shown.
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

struct ShownLine {
    std::string text;
    bool red;
};

void CollectCheckLines(const wxWindow& window, std::vector<ShownLine>& lines)
{
    for (const wxWindow* child : window.GetChildren()) {
        if (const auto* text = dynamic_cast<const wxStaticText*>(child); text && text->GetName() == "checkText")
        {
            // The page wraps a long line; what it says is the same.
            wxString label = text->GetLabel();
            label.Replace("\n", " ");
            lines.push_back({label.utf8_string(), text->GetForegroundColour() == *wxRED});
        }
        CollectCheckLines(*child, lines);
    }
}

// A hint page: its check lines are recorded, then it is left with `answer`.
class ExpectHintChecks : public wxExpectModalBase<NICSetupHintDlg, ExpectHintChecks> {
public:
    ExpectHintChecks(std::vector<ShownLine>* lines, int answer) : lines_(lines), answer_(answer) {}

protected:
    int OnInvoked(NICSetupHintDlg* dlg) const override
    {
        CollectCheckLines(*dlg, *lines_);
        return answer_;
    }

private:
    std::vector<ShownLine>* lines_;
    int answer_;
};

// The check lines of the first two pages (interrupt moderation, MTU).
std::pair<std::vector<ShownLine>, std::vector<ShownLine>> FirstTwoPages(FrameHarness& harness)
{
    std::vector<ShownLine> first;
    std::vector<ShownLine> second;
    wxTEST_DIALOG(harness.Command(ID_DISPLAY_NIC_SETUP_HINTS), ExpectHintChecks(&first, wxID_FORWARD),
                  ExpectHintChecks(&second, wxID_CANCEL));
    return {first, second};
}

const ShownLine* LineOf(const std::vector<ShownLine>& lines, const std::string& interfaceName)
{
    for (const auto& line : lines) {
        if (line.text.rfind(interfaceName + ": ", 0) == 0)
            return &line;
    }
    return nullptr;
}

}  // namespace

TEST(HostChecks, AWarningOfAnAdapterWithACameraIsARedLogLineAndItsPageShowsEveryAdapter)
{
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    if (!LoopbackNetwork::Private())
        GTEST_SKIP() << "needs a network namespace of the test's own: " << LoopbackNetwork::Reason();
    VethPair pair(false);
    ASSERT_EQ("", pair.problem());
    const std::vector<HostInterface> interfaces = HostInterfaces::List();
    const HostInterface* standard = FindInterface(interfaces, pair.standard());
    ASSERT_NE(nullptr, standard);
    // A camera of the file behind the standard end; none behind the jumbo end.
    auto document = HostSystem({});
    document["devices"].push_back(
        {{"serial", "CHK-" + std::to_string(::getpid())}, {"product", "KV-GX1300C"}, {"interfaces", {standard->guid}}});
    TempSystem system(document);

    FrameHarness harness;

    const std::string mtuWarning = "Warning: adapter " + pair.standard() +
                                   ": MTU 1500 (device maximum 65535); recommended 9000 (sudo ip link set dev " +
                                   pair.standard() + " mtu 9000). Jumbo frames";
    // The test's namespace starts with the machine's `default`, and has no default route.
    const auto byDefault = SysctlReader::RpFilterDefault().value;
    ASSERT_TRUE(byDefault);
    const std::string rpWarning = "Warning: adapter " + pair.standard() + ": reverse-path filter 1 (all 0, default " +
                                  std::to_string(*byDefault) + ", " + pair.standard() +
                                  " 1; no default route); recommended 0, or 2 where a default route exists (sudo "
                                  "sysctl -w net.ipv4.conf." + pair.standard() + ".rp_filter=0). Reverse-path";
    const std::string log = harness.LogText();
    EXPECT_NE(std::string::npos, log.find(mtuWarning)) << log;
    EXPECT_NE(std::string::npos, log.find(rpWarning)) << log;
    EXPECT_EQ(*wxRED, harness.ColourOf(mtuWarning));
    EXPECT_EQ(*wxRED, harness.ColourOf(rpWarning));
    EXPECT_EQ(std::string::npos, log.find("Warning: adapter " + pair.jumbo())) << "no camera behind it";
    EXPECT_EQ(std::string::npos, log.find("Warning: adapter lo")) << "no camera behind it";

    const auto [moderation, mtu] = FirstTwoPages(harness);
    EXPECT_FALSE(moderation.empty());
    const ShownLine* standardLine = LineOf(mtu, pair.standard());
    ASSERT_NE(nullptr, standardLine);
    EXPECT_EQ(pair.standard() + ": MTU 1500 (device maximum 65535): warn; recommended 9000: sudo ip link set dev " +
                  pair.standard() + " mtu 9000",
              standardLine->text);
    EXPECT_TRUE(standardLine->red);
    const ShownLine* jumboLine = LineOf(mtu, pair.jumbo());
    ASSERT_NE(nullptr, jumboLine);
    EXPECT_EQ(pair.jumbo() + ": MTU 9000 (device maximum 65535): pass", jumboLine->text);
    EXPECT_FALSE(jumboLine->red);
    ASSERT_NE(nullptr, LineOf(mtu, "lo"));
    EXPECT_EQ("lo: MTU 65536: pass", LineOf(mtu, "lo")->text);
}

TEST(HostChecks, TheDemoSystemsSimulatedAdaptersAreNeitherCheckedNorShown)
{
    TempSystem system;
    FrameHarness harness;
    EXPECT_EQ(std::string::npos, harness.LogText().find("Warning: adapter")) << harness.LogText();
    const auto [moderation, mtu] = FirstTwoPages(harness);
    EXPECT_TRUE(moderation.empty());
    EXPECT_TRUE(mtu.empty());
}
