/*
 * Checks the adapter list built from the library's binding list on a simulated system. It covers
 * each row's name, status text, icon and binding index, the single-entry context menu chosen by
 * the row's filter state, and switching the filter through menu commands. It also covers how
 * failed queries, a failed list creation, a failed switch and texts written without a terminating
 * NUL show up in rows and log. Commands are sent by processing menu events on the list's own
 * handler, so no real menu opens.
 */
#include "tests/driver/DriverTestSystem.h"
#include "tests/support/FrameHarness.h"

#include "app/WindowIds.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

using namespace DriverTestSystem;

namespace {

// Asks the list only for the row's image field. In these tests, 1 goes with Enabled and 0 with
// Disabled.
int ImageOf(AdapterListCtrl& list, long row)
{
    wxListItem item;
    item.SetId(row);
    item.SetMask(wxLIST_MASK_IMAGE);
    list.GetItem(item);
    return item.GetImage();
}

// Sets only the selected state, not the focus; GetSelectedBinding follows this selection.
void Select(AdapterListCtrl& list, long row)
{
    list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// The one entry of the context menu for the selected row: its id and label.
std::pair<int, std::string> MenuEntry(AdapterListCtrl& list)
{
    // A null menu becomes id 0 with an empty label, so tests can compare ids; any menu that is
    // created must hold exactly one item.
    const auto menu = list.CreateContextMenu();
    if (!menu)
        return {0, ""};
    EXPECT_EQ(1u, menu->GetMenuItemCount());
    const wxMenuItem* item = menu->FindItemByPosition(0);
    return {item->GetId(), item->GetItemLabel().utf8_string()};
}

}  // namespace

TEST(BindingList, RowsShowNameStatusIconAndBindingIndex)
{
    TempSystem system(Document(true));
    FrameHarness harness;
    AdapterListCtrl& list = harness.list();
    ASSERT_EQ(2, list.GetItemCount());
    const struct {
        const char* name;
        const char* status;
        int image;
    } rows[] = {{"Port A", "Enabled", 1}, {"Port B", "Disabled", 0}};
    for (long row = 0; row < 2; ++row) {
        EXPECT_EQ(rows[row].name, harness.Cell(row, 0));
        EXPECT_EQ(rows[row].status, harness.Cell(row, 1));
        EXPECT_EQ("", harness.Cell(row, 2));
        EXPECT_EQ(rows[row].image, ImageOf(list, row));
        // Each row's binding index equals its row number here.
        EXPECT_EQ(row, list.GetBinding(row));
    }
}

TEST(BindingList, ContextMenuOffersOnlyTheSwitchThatApplies)
{
    TempSystem system(Document(true));
    FrameHarness harness;
    AdapterListCtrl& list = harness.list();
    EXPECT_EQ(-1, list.GetSelectedBinding());
    system.ClearTrace();
    EXPECT_EQ(0, MenuEntry(list).first) << "no menu without a selected row";
    // Sending Enable with nothing selected must reach no library call, since the selected binding
    // is -1.
    wxCommandEvent enable(wxEVT_MENU, ID_ENABLE_FILTER_DRIVER);
    list.GetEventHandler()->ProcessEvent(enable);
    EXPECT_TRUE(system.Trace().empty()) << "nothing is asked of the library for binding -1";

    Select(list, 0);
    EXPECT_EQ(0, list.GetSelectedBinding());
    // Row 0 is enabled, so it offers only Disable; row 1 is disabled, so it offers only Enable.
    EXPECT_EQ((std::pair<int, std::string>{ID_DISABLE_FILTER_DRIVER, "&Disable filter driver"}), MenuEntry(list));
    Select(list, 1);
    EXPECT_EQ(1, list.GetSelectedBinding());
    EXPECT_EQ((std::pair<int, std::string>{ID_ENABLE_FILTER_DRIVER, "&Enable filter driver"}), MenuEntry(list));
}

TEST(BindingList, SwitchingTheFilterChangesTheSystemAndTheRowTogether)
{
    TempSystem system(Document(true));
    FrameHarness harness;
    AdapterListCtrl& list = harness.list();
    const std::string before = harness.LogText();
    // Enables row 1, then disables row 0, flipping each from its starting state. The document, the
    // status text and the icon must all agree.
    for (const auto& [id, row, enabled] : {std::tuple{ID_ENABLE_FILTER_DRIVER, 1L, true},
                                           std::tuple{ID_DISABLE_FILTER_DRIVER, 0L, false}}) {
        Select(list, row);
        wxCommandEvent choice(wxEVT_MENU, id);
        list.GetEventHandler()->ProcessEvent(choice);
        EXPECT_EQ(enabled, system.Read()["adapters"][row]["filterEnabled"].get<bool>());
        EXPECT_EQ(enabled ? "Enabled" : "Disabled", harness.Cell(row, 1));
        EXPECT_EQ(enabled ? 1 : 0, ImageOf(list, row));
    }
    // Compared with the log text from before both switches.
    EXPECT_EQ(before, harness.LogText()) << "a successful switch logs nothing";
}

TEST(BindingList, FailedQueriesStillGiveRowsWithOneLinePerFailedItem)
{
    auto document = Document(true);
    // Only Port A remains, and every TLIQV_QueryBindingInfo call answers -1099.
    document["adapters"].erase(1);
    document["faults"] = {{"TLIQV_QueryBindingInfo", -1099}};
    TempSystem system(document);
    FrameHarness harness;
    ASSERT_EQ(1, harness.list().GetItemCount());
    // A row is still added when its queries fail: its name is empty and its status is Disabled.
    EXPECT_EQ("", harness.Cell(0, 0));
    EXPECT_EQ("Disabled", harness.Cell(0, 1));
    // Two failure lines for binding 0 (info 0 and info 3) and then the library's error line must
    // sit between the simulation notice and the command-line heading.
    EXPECT_EQ(0u, harness.LogText().find(
                      "The TAVREL GigE capture filter driver offers enhanced performance for GigE Vision streaming "
                      "devices. Its installation is highly recommended.\n\n"
                      "The adapters, cameras and filter driver listed here are simulated (" +
                      system.systemPath() +
                      "): nothing done here changes this machine.\n"
                      "To see this machine's own adapters and cameras and its capture filter instead, start Kestrine "
                      "with the word host (kestrine host), as its menu entry does.\n\n"
                      "Failed to query binding info 0 on binding 0(result: -1099).\n"
                      "Failed to query binding info 3 on binding 0(result: -1099).\n"
                      "Error calling 'TLIQV_QueryBindingInfo': -1099(injected fault: TLIQV_QueryBindingInfo answers "
                      "-1099(-1099)).\n"
                      "Processed command line:"));
    EXPECT_EQ(*wxRED, harness.ColourOf("Failed to query binding info 3"));
}

TEST(BindingList, FailedCreateLogsItsLineAndLeavesTheListEmpty)
{
    auto document = Document(true);
    document["faults"] = {{"TLIQV_CreateBindingList", -1002}};
    TempSystem system(document);
    FrameHarness harness;
    EXPECT_EQ(0, harness.list().GetItemCount());
    // The creation error must come directly after the opening paragraph.
    EXPECT_NE(std::string::npos, harness.LogText().find("recommended.\n\nError calling 'TLIQV_CreateBindingList': -1002.\n"));
    EXPECT_EQ(*wxRED, harness.ColourOf("Error calling 'TLIQV_CreateBindingList'"));
}

TEST(BindingList, FailedSwitchIsLoggedAndTheListRebuiltAsTheLibraryReportsIt)
{
    auto document = Document(true);
    document["faults"] = {{"TLIQV_ConfigureBindingPath", -1005}};
    TempSystem system(document);
    FrameHarness harness;
    system.ClearTrace();
    // Trying to enable row 1 fails with the injected fault, and the error is logged. The list is
    // rebuilt once, as the single TLIQV_CreateBindingList call after the cleared trace shows, and
    // row 1 still reads Disabled.
    harness.frame().ConfigureBinding(1, true);
    EXPECT_NE(std::string::npos,
              harness.LogText().find("Error calling 'TLIQV_ConfigureBindingPath': -1005(injected fault: "
                                     "TLIQV_ConfigureBindingPath answers -1005(-1005)).\n"));
    EXPECT_EQ(1u, system.TraceOf("TLIQV_CreateBindingList").size());
    EXPECT_EQ("Disabled", harness.Cell(1, 1));
}

TEST(BindingList, TextsWrittenWithoutNulAreTakenUpToTheBufferEnd)
{
    auto document = Document(true);
    // This quirk makes the library write texts without a terminating NUL; the names must still
    // read in full.
    document["quirks"] = {{"unterminatedTexts", true}};
    TempSystem system(document);
    FrameHarness harness;
    ASSERT_EQ(2, harness.list().GetItemCount());
    EXPECT_EQ("Port A", harness.Cell(0, 0));
    EXPECT_EQ("Port B", harness.Cell(1, 0));

    // The fault is written after the frame exists, so the switch fails on the running frame and
    // its error line is logged.
    document["faults"] = {{"TLIQV_ConfigureBindingPath", -1005}};
    system.Write(document);
    harness.frame().ConfigureBinding(0, false);
    EXPECT_NE(std::string::npos, harness.LogText().find("Error calling 'TLIQV_ConfigureBindingPath': -1005(injected "
                                                        "fault: TLIQV_ConfigureBindingPath answers -1005(-1005)).\n"));
}
