/*
 * Checks driver removal through the main frame on a simulated system that starts with the driver
 * installed. One run succeeds; in the other, TLIQV_RemoveDriver answers an injected -1005. Each
 * run compares the lines appended after the start-up status line and the enabled state of the
 * controls.
 */
#include "tests/driver/DriverTestSystem.h"
#include "tests/support/Expectations.h"
#include "tests/support/FrameHarness.h"

#include "app/WindowIds.h"

#include <gtest/gtest.h>

using namespace DriverTestSystem;

TEST(DriverRemove, SuccessReversesTheCommandsAndEmptiesTheList)
{
    TempSystem system(Document(true));
    FrameHarness harness;
    EXPECT_FALSE(harness.button(ID_BTN_INSTALL_DRIVER).IsEnabled());
    EXPECT_TRUE(harness.button(ID_BTN_REMOVE_DRIVER).IsEnabled());
    EXPECT_EQ(2, harness.list().GetItemCount());

    // Success writes installed false to the system file, empties the binding list and switches
    // both install controls on and both remove controls off.
    harness.Command(ID_BTN_REMOVE_DRIVER, true);

    EXPECT_EQ("Trying to remove capture driver...\nRemove process done...\n",
              After(harness.LogText(), "Currently the filter driver is installed.\n"));
    EXPECT_FALSE(system.Read()["driver"]["installed"].get<bool>());
    EXPECT_EQ(0, harness.list().GetItemCount());
    EXPECT_TRUE(harness.button(ID_BTN_INSTALL_DRIVER).IsEnabled());
    EXPECT_TRUE(harness.menuItem(ID_INSTALL_DRIVER).IsEnabled());
    EXPECT_FALSE(harness.button(ID_BTN_REMOVE_DRIVER).IsEnabled());
    EXPECT_FALSE(harness.menuItem(ID_REMOVE_DRIVER).IsEnabled());
}

TEST(DriverRemove, LibraryFailureLogsAndShowsTheTextWithItsLineFeed)
{
    auto document = Document(true);
    document["faults"] = {{"TLIQV_RemoveDriver", -1005}};
    TempSystem system(document);
    FrameHarness harness;
    system.ClearTrace();
    const std::string text = "Failed to remove capture driver(-1005, injected fault: TLIQV_RemoveDriver answers "
                             "-1005(-1005)). More information can be found in the log-files.\n";
    // Unlike the install error, the box text keeps its final line feed. The binding list is still
    // rebuilt once, and Remove stays enabled because the driver is still installed.
    wxTEST_DIALOG(harness.Command(ID_REMOVE_DRIVER), ExpectMessage("Failed To Remove Driver", text, wxOK | wxICON_ERROR));
    EXPECT_EQ("Trying to remove capture driver...\n" + text,
              After(harness.LogText(), "Currently the filter driver is installed.\n"));
    EXPECT_EQ(*wxRED, harness.ColourOf("Failed to remove"));
    EXPECT_EQ(1u, system.TraceOf("TLIQV_CreateBindingList").size());
    EXPECT_TRUE(harness.button(ID_BTN_REMOVE_DRIVER).IsEnabled());
}
