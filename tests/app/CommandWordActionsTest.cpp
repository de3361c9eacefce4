/*
 * Drives the main window through FrameHarness with given command words and checks what each word
 * does. Welcome and postinstallmessage show their dialog boxes in order, and unknown words are
 * only echoed to the log. Quit closes the window on a timer, and closing early stops a pending
 * remove before it reaches the driver.
 */
#include "tests/support/Expectations.h"
#include "tests/support/FrameHarness.h"
#include "tests/support/StartupTexts.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

using namespace StartupTexts;

TEST(CommandWordActions, WelcomeThenPostInstallShowTheirBoxesInOrder)
{
    TempSystem system;
    std::unique_ptr<FrameHarness> harness;
    // wxTEST_DIALOG fails unless exactly these dialogs appear in this order, each answered as
    // given; the last box is answered with No.
    wxTEST_DIALOG(harness = std::make_unique<FrameHarness>(std::vector<std::string>{"kestrine", "Welcome",
                                                                                    "postinstallmessage"}),
                  ExpectMessage("Welcome", kWelcome, wxOK),
                  ExpectMessage("Filter Driver Installation Complete", kComplete, wxOK),
                  ExpectMessage("Network Interface Card Setup", kQuestion, wxYES_NO, wxID_NO));
    // The log echoes each word lowered and followed by a blank, then a full stop.
    EXPECT_NE(std::string::npos, harness->LogText().find("Processed command line: kestrine welcome postinstallmessage .\n"));
}

TEST(CommandWordActions, UnknownWordsAreOnlyEchoed)
{
    TempSystem system;
    const std::string before = system.ReadText();
    // The mixed-case and UTF-8 words have no key, so the system file must stay byte for byte the
    // same and no driver call may be traced.
    FrameHarness harness({"kestrine", "installer", "WELCOME2", "--help", "\xc3\xa9t\xc3\xa9"});
    EXPECT_NE(std::string::npos,
              harness.LogText().find("Processed command line: kestrine installer welcome2 --help \xc3\xa9t\xc3\xa9 .\n"));
    EXPECT_EQ(before, system.ReadText());
    EXPECT_TRUE(system.TraceOf("TLIQV_RemoveDriver").empty());
    EXPECT_TRUE(system.TraceOf("TLIQV_InstallDriver").empty());
}

TEST(CommandWordActions, QuitClosesTheWindowOnTheTimersFirstTick)
{
    TempSystem system;
    FrameHarness harness({"kestrine", "quit=1"});
    harness.frame().Show();
    FrameHarness::Pump(300);
    // At 300 ms the timer has not fired yet; by about 900 ms it has, and the window is gone.
    EXPECT_TRUE(harness.alive()) << "closed before 500 ms";
    FrameHarness::Pump(600);
    EXPECT_FALSE(harness.alive());
}

TEST(CommandWordActions, ClosingWhileTheRemoveTimerRunsStopsIt)
{
    TempSystem system;
    FrameHarness harness({"kestrine", "remove"});
    // Closed before any event is pumped, so the remove timer never ticks; the trace and the
    // installed flag show that the driver stayed.
    harness.Close();
    FrameHarness::Pump(800);
    EXPECT_TRUE(system.TraceOf("TLIQV_RemoveDriver").empty());
    EXPECT_TRUE(system.Read()["driver"]["installed"].get<bool>());
}
