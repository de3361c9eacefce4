// The capture filter from the main window in host mode: the adapter menu attaches and
// detaches the kernel's filter, Remove Driver takes it off every adapter, and an adapter that
// runs another XDP program keeps it. As root, in a network namespace of the test program's
// own (LoopbackNetwork) with a veth pair made there.
#include "tests/host/HostTestSupport.h"
#include "tests/host/KernelFilter.h"
#include "tests/support/FrameHarness.h"
#include "tests/support/TempSystem.h"
#include "tests/xdpfilter/PassProgram.h"

#include "app/WindowIds.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace HostTest;

namespace {

// What `ip -d link` says of the interface's XDP program: "prog/xdp id N name NAME", or "".
std::string XdpOf(const std::string& interface)
{
    // Takes the text from "prog/xdp" to the end of its line. If it is the last line, find gives
    // npos and substr takes the rest.
    const std::string shown = Run({"ip", "-d", "link", "show", "dev", interface}).output;
    const size_t at = shown.find("prog/xdp");
    return at == std::string::npos ? "" : shown.substr(at, shown.find('\n', at) - at);
}

// Matches the program name as ip prints it after "name ", for example "name kestrine_xdp".
bool Shows(const std::string& xdp, const std::string& name)
{
    return xdp.find("name " + name) != std::string::npos;
}

// Selects the row first so that the command applies to that adapter. The menu event then goes
// straight to the list's handler, without showing a menu.
void Choose(AdapterListCtrl& list, long row, int id)
{
    list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxCommandEvent choice(wxEVT_MENU, id);
    list.GetEventHandler()->ProcessEvent(choice);
}

// A veth pair in the test's namespace, both ends up, removed with it.
class Pair {
public:
    // Names come from the pid, for example kfg4242 and kfg4242p. && stops at the first step that
    // fails, so made_ is true only if all three steps succeeded.
    Pair() : first_("kfg" + std::to_string(::getpid())), second_(first_ + "p")
    {
        made_ = RunStep({"ip", "link", "add", first_, "type", "veth", "peer", "name", second_}, problem_) &&
                RunStep({"ip", "link", "set", first_, "up"}, problem_) &&
                RunStep({"ip", "link", "set", second_, "up"}, problem_);
    }
    // Deleting one end of a veth pair removes its peer as well.
    ~Pair() { Run({"ip", "link", "del", first_}); }
    const std::string& problem() const { return problem_; }
    const std::string& first() const { return first_; }
    const std::string& second() const { return second_; }

private:
    std::string first_;
    std::string second_;
    std::string problem_;
    bool made_ = false;
};

class HostFilter : public testing::Test {
protected:
    // A missing kernel filter or a missing private namespace skips the test. A pair that could not
    // be made fails it.
    void SetUp() override
    {
        if (!filter.problem().empty())
            GTEST_SKIP() << filter.problem();
        if (!LoopbackNetwork::Private())
            GTEST_SKIP() << "the filter is attached only in a network namespace of the test's own: "
                         << LoopbackNetwork::Reason();
        ASSERT_EQ("", pair.problem());
    }

    // Members are built in declared order: filter, then pair, then the scratch system, all before
    // the test body makes its harness.
    KernelFilter filter;
    Pair pair;
    TempSystem system{HostSystem({})};
};

}  // namespace

TEST_F(HostFilter, TheAdapterMenuAttachesAndDetachesTheKernelsFilter)
{
    FrameHarness harness;
    const long row = RowOf(harness, pair.first());
    ASSERT_NE(-1, row);
    EXPECT_EQ("Disabled", harness.Cell(row, 1)) << "installing attaches the filter nowhere by itself";
    EXPECT_EQ("", XdpOf(pair.first()));

    // Column 1 shows the filter state. Enabling must touch only the chosen end of the pair.
    Choose(harness.list(), row, ID_ENABLE_FILTER_DRIVER);
    EXPECT_TRUE(Shows(XdpOf(pair.first()), "kestrine_xdp")) << XdpOf(pair.first());
    EXPECT_EQ("Enabled", harness.Cell(RowOf(harness, pair.first()), 1));
    EXPECT_EQ("", XdpOf(pair.second())) << "only the chosen adapter";

    Choose(harness.list(), RowOf(harness, pair.first()), ID_DISABLE_FILTER_DRIVER);
    EXPECT_EQ("", XdpOf(pair.first()));
    EXPECT_EQ("Disabled", harness.Cell(RowOf(harness, pair.first()), 1));
}

TEST_F(HostFilter, RemoveDriverTakesTheFilterOffEveryAdapter)
{
    // The filter is enabled on both ends before the window opens, so the window starts with the
    // driver reported installed.
    for (const std::string& name : {pair.first(), pair.second()})
        ASSERT_EQ("", filter.Enable(name));
    FrameHarness harness;
    EXPECT_EQ("Enabled", harness.Cell(RowOf(harness, pair.first()), 1));
    ASSERT_NE(std::string::npos, harness.LogText().find("Currently the filter driver is installed.\n"));

    harness.Command(ID_REMOVE_DRIVER);

    EXPECT_EQ("", XdpOf(pair.first()));
    EXPECT_EQ("", XdpOf(pair.second()));
    // Removing the driver empties the list and swaps the Install and Remove menu entries.
    EXPECT_EQ(0, harness.list().GetItemCount()) << "no bindings without the driver";
    EXPECT_TRUE(harness.menuItem(ID_INSTALL_DRIVER).IsEnabled());
    EXPECT_FALSE(harness.menuItem(ID_REMOVE_DRIVER).IsEnabled());
}

TEST_F(HostFilter, AnAdapterWithAnotherXdpProgramIsRefusedAndKeepsIt)
{
    std::string problem;
    // A foreign XDP program named someone_elses holds the adapter before the window opens.
    ASSERT_TRUE(PassProgram::AttachTo(pair.first(), "someone_elses", problem)) << problem;
    FrameHarness harness;
    const long row = RowOf(harness, pair.first());
    ASSERT_NE(-1, row);
    EXPECT_EQ("Disabled", harness.Cell(row, 1));

    Choose(harness.list(), row, ID_ENABLE_FILTER_DRIVER);

    // Enabling must leave the foreign program attached, log a red refusal naming it, and keep the
    // row Disabled.
    EXPECT_TRUE(Shows(XdpOf(pair.first()), "someone_elses")) << XdpOf(pair.first());
    const std::string log = harness.LogText();
    const size_t error = log.find("Error calling 'TLIQV_ConfigureBindingPath'");
    ASSERT_NE(std::string::npos, error) << log;
    const std::string line = log.substr(error, log.find('\n', error) - error);
    EXPECT_NE(std::string::npos, line.find("someone_elses")) << "the refusal names what is attached: " << line;
    EXPECT_EQ(*wxRED, harness.ColourOf("Error calling 'TLIQV_ConfigureBindingPath'"));
    EXPECT_EQ("Disabled", harness.Cell(RowOf(harness, pair.first()), 1));
}
