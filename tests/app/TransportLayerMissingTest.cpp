// Built twice: beside no transport-layer library at all, and beside one that lacks an
// export. Either way the program reports it, keeps running and offers no driver commands.
#include "tests/support/Expectations.h"
#include "tests/support/FrameHarness.h"
#include "tests/support/TempSystem.h"

#include "app/WindowIds.h"

#include <gtest/gtest.h>

TEST(TransportLayerMissing, StartupReportsItAndLeavesTheDriverCommandsDisabled)
{
    TempSystem system;
    std::unique_ptr<FrameHarness> harness;
    // The harness is built inside wxTEST_DIALOG so the error box shown during construction is
    // expected and answered, with this title, this text, OK and the error icon.
    wxTEST_DIALOG(harness = std::make_unique<FrameHarness>(),
                  ExpectMessage("Failed To Resolved Function Pointers",
                                "One or more required symbols can't be resolved from the transport layer lib. Can't "
                                "install/remove/configure capture driver.",
                                wxOK | wxICON_ERROR));
    const std::string symbolLine =
        "One or more required symbols can't be obtained from the transport layer lib. Can't install/remove/configure "
        "capture driver.\n";
    const std::string loadLine = "Could not connect to 'qvGenTLProducer.cti'. Check your installation.\n\n";
    const std::string log = harness->LogText();
    // With the library loaded, the symbol line starts the log. Without it, the connection line and
    // a blank line come first.
    if (EXPECT_LIBRARY_LOADED) {
        EXPECT_EQ(0u, log.find(symbolLine));
    } else {
        EXPECT_EQ(0u, log.find(loadLine + symbolLine));
        // The connection line is black, while the symbol line is red.
        EXPECT_EQ(*wxBLACK, harness->ColourOf("Could not connect"));
    }
    EXPECT_EQ(*wxRED, harness->ColourOf("One or more required symbols"));
    EXPECT_NE(std::string::npos, log.find("Currently the filter driver is NOT installed.\n"));

    // Install and remove are disabled both as buttons and as menu items. Done and Update Device
    // List stay usable.
    for (int id : {ID_BTN_INSTALL_DRIVER, ID_BTN_REMOVE_DRIVER})
        EXPECT_FALSE(harness->button(id).IsEnabled()) << id;
    for (int id : {ID_INSTALL_DRIVER, ID_REMOVE_DRIVER})
        EXPECT_FALSE(harness->menuItem(id).IsEnabled()) << id;
    EXPECT_TRUE(harness->button(ID_BTN_DONE).IsEnabled());
    EXPECT_TRUE(harness->menuItem(ID_UPDATE_DEVICE_LIST).IsEnabled());
    EXPECT_EQ(0, harness->list().GetItemCount());
    // The trace must hold no call whose name starts with TLIQV_.
    EXPECT_TRUE(system.TraceOf("TLIQV_").empty()) << "no library call without a usable table";

    // Done still ends the program: the click is handled and idle processing destroys the window.
    harness->Command(ID_BTN_DONE, true);
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(harness->alive());
}
