// The main window driven from the keyboard with real key events, as a user without a mouse
// would: Ctrl+I wherever the focus is, the adapter menu from the Menu key and Shift+F10, and
// where the focus and the log pane's view are when the window comes up.
#include "tests/driver/DriverTestSystem.h"
#include "tests/support/FrameHarness.h"

#include "app/WindowIds.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>

using namespace DriverTestSystem;

namespace {

// Shows the window where the keyboard reaches it: without a window manager the keys go to
// the window under the pointer.
void ShowForKeys(FrameHarness& harness)
{
    // IsShownOnScreen turns true only once the window is really on screen; the loop polls it in 20
    // ms steps for at most 5000 ms and goes on even if the time runs out. The later 300 ms pump
    // lets layout and focus settle before the pointer moves.
    harness.frame().SetPosition(wxPoint(40, 40));
    harness.frame().Show();
    wxStopWatch watch;
    while (!harness.frame().IsShownOnScreen() && watch.Time() < 5000)
        FrameHarness::Pump(20);
    FrameHarness::Pump(300);
    const wxRect area = harness.frame().GetScreenRect();
    // Puts the pointer at the centre of the frame's screen rectangle so key events reach this
    // window. For example, a 900x560 frame at (40,40) puts the pointer at (490,320).
    wxUIActionSimulator().MouseMove(area.GetLeft() + area.GetWidth() / 2, area.GetTop() + area.GetHeight() / 2);
    FrameHarness::Pump(100);
}

// Sends one simulated key, with modifiers if given, then pumps 300 ms so the handlers it triggers
// have run before the caller checks their effects.
void Press(int key, int modifiers = wxMOD_NONE)
{
    wxUIActionSimulator().Char(key, modifiers);
    FrameHarness::Pump(300);
}

// Records each adapter menu that opens and picks its entry with the keyboard.
class MenuUser {
public:
    // Every menu the list opens is recorded through wxEVT_MENU_OPEN. The timer's handler then
    // presses Down and Return on the real keyboard, choosing the menu's entry the way a user
    // without a mouse would.
    explicit MenuUser(AdapterListCtrl& list)
    {
        list.Bind(wxEVT_MENU_OPEN, &MenuUser::OnOpen, this);
        timer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            wxUIActionSimulator user;
            user.Char(WXK_DOWN);
            user.Char(WXK_RETURN);
        });
    }

    // One vector of item labels per menu that opened, in the order they opened; the tests expect
    // exactly one menu holding one label.
    std::vector<std::vector<std::string>> opened;

private:
    // GetItemLabelText drops the mnemonic, so "&Enable filter driver" is stored as "Enable filter
    // driver". The timer is armed for 300 ms so the keys arrive while the menu is up. Skip lets
    // the list's own handling of the event go on.
    void OnOpen(wxMenuEvent& event)
    {
        std::vector<std::string> labels;
        for (const wxMenuItem* item : event.GetMenu()->GetMenuItems())
            labels.push_back(item->GetItemLabelText().utf8_string());
        opened.push_back(labels);
        timer.StartOnce(300);
        event.Skip();
    }

    // A member, not a local, so it still exists when it fires from the event loop while the menu
    // runs.
    wxTimer timer;
};

// Lets the window's quit timer fire while the adapter menu is open, then dismisses the menu.
class QuitWhileMenuIsOpen {
public:
    // The quit timer belongs to this object but is created with the frame as owner and
    // TIMER_ID_QUIT as id. Its events therefore go to the frame's own quit handler, as if the
    // frame's timer had fired.
    explicit QuitWhileMenuIsOpen(FrameHarness& harness) : harness(harness), quit(&harness.frame(), TIMER_ID_QUIT)
    {
        harness.list().Bind(wxEVT_MENU_OPEN, &QuitWhileMenuIsOpen::OnOpen, this);
        // Runs 800 ms after the menu opened, 750 ms after the quit came due. It records whether
        // the frame still exists, then closes the menu with Escape.
        dismiss.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            aliveWhileOpen = this->harness.alive();
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
    }

    bool opened = false;
    bool aliveWhileOpen = false;

private:
    void OnOpen(wxMenuEvent& event)
    {
        opened = true;
        // The quit comes due at 50 ms, well before the dismissal at 800 ms, so the quit request
        // arrives while the menu is still open.
        quit.StartOnce(50);
        dismiss.StartOnce(800);
        event.Skip();
    }

    FrameHarness& harness;
    wxTimer quit;
    wxTimer dismiss;
};

// Reads one adapter's filterEnabled flag from the simulated system's document; get<bool> throws if
// the field is missing or is not a boolean.
bool FilterEnabled(const TempSystem& system, int adapter)
{
    return system.Read()["adapters"][adapter]["filterEnabled"].get<bool>();
}

class Keyboard : public testing::Test {
protected:
    // Removes the SDK-root variable that the first test sets, so it does not carry over into other
    // tests.
    void TearDown() override { ::unsetenv("QVPELLIX_RUVIDIR_DIR"); }
};

}  // namespace

TEST_F(Keyboard, CtrlIInstallsTheDriverWhereverTheFocusIsAndTabStillMovesTheFocus)
{
    // Runs the whole check twice, with the focus on the list and then on the window named "text".
    // Each pass gets a fresh system and frame.
    for (const char* focus : {"listCtrl", "text"}) {
        SCOPED_TRACE(focus);
        TempSystem system(Document(false));
        // The driver starts uninstalled. The variable points at the folder MakeSdkRoot makes with
        // the one named inf file, so the install has a source.
        const std::string root = MakeSdkRoot(system, {"qvgigecapture.inf"});
        ::setenv("QVPELLIX_RUVIDIR_DIR", root.c_str(), 1);
        FrameHarness harness;
        ShowForKeys(harness);
        wxWindow* focused = harness.frame().FindWindow(focus);
        focused->SetFocus();
        FrameHarness::Pump(100);
        const wxWindow* before = wxWindow::FindFocus();
        Press('i', wxMOD_CONTROL);
        // Exactly one install call in the trace shows the accelerator fired once, whichever
        // control had the focus.
        EXPECT_EQ(1u, system.TraceOf("TLIQV_InstallDriver").size());
        EXPECT_TRUE(system.Read()["driver"]["installed"].get<bool>());
        EXPECT_EQ(before, wxWindow::FindFocus()) << "Ctrl+I moved the focus";
        Press(WXK_TAB);
        EXPECT_NE(before, wxWindow::FindFocus()) << "Tab no longer moves the focus";
    }
}

TEST_F(Keyboard, CtrlIDoesNothingWhileTheDriverIsInstalled)
{
    // The driver is already installed. The trace is cleared after startup so only calls caused by
    // the key press are counted.
    TempSystem system(Document(true));
    FrameHarness harness;
    ShowForKeys(harness);
    harness.list().SetFocus();
    system.ClearTrace();
    Press('i', wxMOD_CONTROL);
    EXPECT_TRUE(system.TraceOf("TLIQV_InstallDriver").empty());
    EXPECT_TRUE(system.TraceOf("TLIQV_RemoveDriver").empty());
}

TEST_F(Keyboard, MenuKeyAndShiftF10OpenTheSelectedRowsMenuAndNothingWithoutARow)
{
    // Each case gives the key, its modifiers, the row to select (-1 for none), the single menu
    // label expected, and the filter state expected afterwards. Row 1 starts disabled so it offers
    // Enable; row 0 starts enabled so it offers Disable.
    const struct {
        int key;
        int modifiers;
        long row;
        const char* entry;
        bool enabledAfter;
    } cases[] = {
        {WXK_MENU, wxMOD_NONE, 1, "Enable filter driver", true},
        {WXK_F10, wxMOD_SHIFT, 0, "Disable filter driver", false},
        {WXK_MENU, wxMOD_NONE, -1, nullptr, true},
        {WXK_F10, wxMOD_SHIFT, -1, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << ", row " << c.row);
        TempSystem system(Document(true));
        FrameHarness harness;
        ShowForKeys(harness);
        MenuUser user(harness.list());
        harness.list().SetFocus();
        // The row is selected and focused together. With row -1 nothing is selected, and the key
        // must open no menu.
        if (c.row >= 0)
            harness.list().SetItemState(c.row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        FrameHarness::Pump(100);
        Press(c.key, c.modifiers);
        // The extra 500 ms covers the menu timer's 300 ms plus the time for the chosen command to
        // run.
        FrameHarness::Pump(500);
        if (!c.entry) {
            EXPECT_TRUE(user.opened.empty()) << "a menu opened without a selected row";
            EXPECT_TRUE(FilterEnabled(system, 0));
            EXPECT_FALSE(FilterEnabled(system, 1));
            continue;
        }
        // ASSERT ends this case before opened[0] is read if no menu opened.
        ASSERT_EQ(1u, user.opened.size());
        EXPECT_EQ(std::vector<std::string>{c.entry}, user.opened[0]);
        EXPECT_EQ(c.enabledAfter, FilterEnabled(system, c.row));
    }
}

TEST_F(Keyboard, AQuitThatComesDueWhileTheAdapterMenuIsOpenWaitsUntilTheMenuHasClosed)
{
    TempSystem system(Document(true));
    FrameHarness harness;
    ShowForKeys(harness);
    QuitWhileMenuIsOpen user(harness);
    harness.list().SetFocus();
    harness.list().SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    FrameHarness::Pump(100);
    // The Menu key opens row 0's menu. The 1500 ms pump spans the 50 ms quit, the Escape at 800
    // ms, and the quit being carried out once the menu has closed.
    Press(WXK_MENU);
    FrameHarness::Pump(1500);
    ASSERT_TRUE(user.opened);
    // Both checks are needed: the frame was alive while the menu was open, and it is gone
    // afterwards, so the quit was delayed rather than dropped.
    EXPECT_TRUE(user.aliveWhileOpen) << "the window was closed under its open menu";
    EXPECT_FALSE(harness.alive()) << "the quit was lost";
}

TEST_F(Keyboard, WithTheListEmptyAtStartTheFocusIsOnTheListNotInTheLogPane)
{
    TempSystem system(Document(false));
    FrameHarness harness;
    ShowForKeys(harness);
    // After startup some window must hold the focus, it must not be the log pane, and it must be
    // the list, a child of the list, or the install button.
    const wxWindow* focus = wxWindow::FindFocus();
    ASSERT_NE(nullptr, focus);
    EXPECT_NE(&harness.log(), focus);
    // A child of the list also counts, since the list control may keep the keyboard focus in an
    // inner window.
    const bool onList = focus == &harness.list() || focus->GetParent() == &harness.list();
    EXPECT_TRUE(onList || focus == &harness.button(ID_BTN_INSTALL_DRIVER)) << focus->GetName();
}

TEST(StartupView, LogPaneReadsFromItsFirstLineAndLaterLinesScrollIntoView)
{
    // The default system is used; the second expectation checks that its introduction runs past
    // the log's visible height, or the test would prove nothing.
    TempSystem system;
    FrameHarness harness;
    ShowForKeys(harness);
    wxTextCtrl& log = harness.log();
    const wxSize visible = log.GetClientSize();
    // PositionToCoords gives client coordinates, so a y of 0 or more for position 0 means the
    // first line is at or below the top edge.
    EXPECT_GE(log.PositionToCoords(0).y, 0) << "the first line is scrolled out of view";
    EXPECT_GT(log.PositionToCoords(log.GetLastPosition()).y, visible.y) << "the introduction fits: nothing to test";
    // Updating the device list appends more log text. The new last position must then lie between
    // 0 and the visible height, meaning the pane scrolled to show it.
    harness.Command(ID_UPDATE_DEVICE_LIST);
    FrameHarness::Pump(500);
    const wxPoint last = log.PositionToCoords(log.GetLastPosition());
    EXPECT_GE(last.y, 0);
    EXPECT_LE(last.y, visible.y) << "the new last line is out of view";
}
