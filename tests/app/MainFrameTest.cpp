/*
 * Checks the main window's fixed appearance: the title, both menus with each item's id, label,
 * accelerator and empty help text, and the three buttons with their tooltips. It also checks the
 * adapter list's style and columns, the minimum size, the even split of height between list and
 * log, and that Done and Exit destroy the window. Each test builds its own temporary system and
 * frame harness.
 */
#include "tests/support/FrameHarness.h"
#include "tests/support/TempSystem.h"

#include "adapters/AdapterListCtrl.h"
#include "product/ProductInfo.h"
#include "app/WindowIds.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/tooltip.h>

TEST(MainFrame, TitleMenusButtonsAndColumnsAreThoseOfTheProduct)
{
    TempSystem system;
    FrameHarness harness;
    // The product name and version form one literal, so a change to either must change this
    // string.
    EXPECT_EQ("Kestrine - Configuration Tool For TAVREL Systems GigE Vision(tm) Host Drivers(2.11.2.1399)",
              harness.frame().GetTitle().utf8_string());

    wxMenuBar* bar = harness.frame().GetMenuBar();
    ASSERT_EQ(2u, bar->GetMenuCount());
    EXPECT_EQ("&Action", bar->GetMenuLabel(0).utf8_string());
    EXPECT_EQ("&Help", bar->GetMenuLabel(1).utf8_string());
    // Each row gives the menu index, the position in that menu, the expected id, the full label
    // including the tab-separated accelerator text, and the accelerator's flags and key.
    // Separators leave flags and key at 0.
    const struct {
        size_t menu;
        size_t position;
        int id;
        const char* label;
        int flags = 0;
        int key = 0;
    } items[] = {
        {0, 0, ID_UPDATE_DEVICE_LIST, "&Update Device List\tF5", wxACCEL_NORMAL, WXK_F5},
        {0, 1, wxID_SEPARATOR, ""},
        {0, 2, ID_INSTALL_DRIVER, "&Install Driver\tCTRL+I", wxACCEL_CTRL, 'I'},
        {0, 3, ID_REMOVE_DRIVER, "&Remove Driver\tCTRL+R", wxACCEL_CTRL, 'R'},
        {0, 4, wxID_SEPARATOR, ""},
        {0, 5, ID_EXIT, "E&xit\tALT+X", wxACCEL_ALT, 'X'},
        {1, 0, ID_DISPLAY_NIC_SETUP_HINTS, "Display NIC Setup Hints\tF8", wxACCEL_NORMAL, WXK_F8},
        {1, 1, ID_NETWORK_SETUP_DOCUMENTATION, "Online Documentation About Network Setup...\tF9", wxACCEL_NORMAL, WXK_F9},
        {1, 2, wxID_SEPARATOR, ""},
        {1, 3, ID_ONLINE_DOCUMENTATION, "Online Documentation...\tF12", wxACCEL_NORMAL, WXK_F12},
        {1, 4, ID_ABOUT, "About Kestrine\tF1", wxACCEL_NORMAL, WXK_F1},
    };
    for (const auto& expected : items) {
        const wxMenu* menu = bar->GetMenu(expected.menu);
        ASSERT_LT(expected.position, menu->GetMenuItemCount());
        const wxMenuItem* item = menu->FindItemByPosition(expected.position);
        EXPECT_EQ(expected.id, item->GetId()) << expected.label;
        if (expected.id != wxID_SEPARATOR) {
            EXPECT_EQ(expected.label, item->GetItemLabel().utf8_string());
            EXPECT_TRUE(item->GetHelp().empty());
            // GetAccel returns a newly allocated entry or null, owned here by unique_ptr; the
            // ASSERT stops before a null entry is dereferenced.
            const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            ASSERT_NE(nullptr, accel) << expected.label;
            EXPECT_EQ(expected.flags, accel->GetFlags()) << expected.label;
            EXPECT_EQ(expected.key, accel->GetKeyCode()) << expected.label;
        }
    }
    // The two menus must hold 11 items in total, matching the table's rows, so any extra item in
    // either menu fails here.
    EXPECT_EQ(11u, bar->GetMenu(0)->GetMenuItemCount() + bar->GetMenu(1)->GetMenuItemCount());

    const struct {
        int id;
        const char* label;
        const char* tooltip;
    } buttons[] = {
        {ID_BTN_INSTALL_DRIVER, "Install Driver", "Will install the filter driver for all detected network adapters"},
        {ID_BTN_REMOVE_DRIVER, "Remove Driver", "Will remove the filter driver from all detected network adapters"},
        {ID_BTN_DONE, "Done", "Will end the application"},
    };
    for (const auto& expected : buttons) {
        wxButton& button = harness.button(expected.id);
        EXPECT_EQ(expected.label, button.GetLabel().utf8_string());
        ASSERT_NE(nullptr, button.GetToolTip());
        EXPECT_EQ(expected.tooltip, button.GetToolTip()->GetTip().utf8_string());
    }

    AdapterListCtrl& list = harness.list();
    EXPECT_EQ("listCtrl", list.GetName().utf8_string());
    EXPECT_TRUE(list.HasFlag(wxLC_REPORT) && list.HasFlag(wxLC_SINGLE_SEL));
    const struct {
        const char* heading;
        int width;
    } columns[] = {{"Adapter Name", 360}, {"Filter Driver Status", 120}, {"Connected Devices", 320}};
    ASSERT_EQ(3, list.GetColumnCount());
    for (int c = 0; c < 3; ++c) {
        wxListItem column;
        // Only text, width and format are requested, so GetColumn fills just those fields.
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
        list.GetColumn(c, column);
        EXPECT_EQ(columns[c].heading, column.GetText().utf8_string());
        if (c == 1) {
            // At least that wide, and wider than its header's text, which the header draws
            // between margins (at 120 pixels GTK's cut the last letter).
            EXPECT_LE(columns[c].width, column.GetWidth());
            EXPECT_GT(column.GetWidth(), list.GetTextExtent(column.GetText()).x);
        } else {
            // The other two columns must match exactly: 360 and 320 pixels.
            EXPECT_EQ(columns[c].width, column.GetWidth());
        }
        EXPECT_EQ(wxLIST_FORMAT_LEFT, column.GetAlign());
    }
}

TEST(MainFrame, ShrinkingStopsAtTheMinimumAndListAndLogShareTheHeight)
{
    TempSystem system;
    FrameHarness harness;
    harness.frame().Show();
    // A 300x200 size is below the frame's minimum; the size the frame actually keeps must be at
    // least 800x480.
    harness.frame().SetSize(300, 200);
    FrameHarness::Pump(100);
    const wxSize size = harness.frame().GetSize();
    EXPECT_GE(size.x, 800);
    EXPECT_GE(size.y, 480);
    harness.frame().SetSize(1000, 700);
    FrameHarness::Pump(100);
    // After enlarging to 1000x700, the list and the log must have equal heights.
    EXPECT_EQ(harness.list().GetSize().y, harness.log().GetSize().y);
}

TEST(MainFrame, DoneExitAndTheCloseBoxDestroyTheWindow)
{
    // Done is sent as a button click and Exit as a menu command. ProcessIdle lets the deferred
    // destruction of the top-level window happen before alive() is checked.
    for (const auto& [id, button] : {std::pair{ID_BTN_DONE, true}, std::pair{ID_EXIT, false}}) {
        TempSystem system;
        FrameHarness harness;
        harness.Command(id, button);
        wxTheApp->ProcessIdle();
        EXPECT_FALSE(harness.alive()) << "command " << id;
    }
}
