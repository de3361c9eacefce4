#include "Expectations.h"
#include "FrameHarness.h"
#include "TempSystem.h"

#include <gtest/gtest.h>

namespace {

const char* const kWelcome =
    "Welcome to the TAVREL GigE Vision capture filter driver setup.\n\nThis tool will allow you to set up the kernel "
    "mode network packet filter on your system. This will result in optimal performance when working with GigE Vision "
    "compliant devices.\n\nIt may take a while for the application to start up.\n\nPlease be patient.";
const char* const kComplete =
    "The installation sequence of the TAVREL GigE Vision capture filter driver setup has been completed. More "
    "information or possible log messages can be found in the lower section of the screen.\nClose this application to "
    "continue the boot sequence of the system if this installation has been started as a result of reboot request.";
const char* const kQuestion =
    "To ensure optimal performance of GigE Vision devices you should also configure your network adapters "
    "appropriately. To get some hints how to do that press 'Yes'. To change network adapter settings according to the "
    "hints presented please complete the systems boot sequence first by closing this application. You can get back to "
    "the hints at any time by launching 'Kestrine' again. Select 'Help -> Display NIC Setup Hints' from the menu or by "
    "pressing F8.";

}  // namespace

TEST(CommandWordActions, WelcomeThenPostInstallShowTheirBoxesInOrder)
{
    TempSystem system;
    std::unique_ptr<FrameHarness> harness;
    wxTEST_DIALOG(harness = std::make_unique<FrameHarness>(std::vector<std::string>{"kestrine", "Welcome",
                                                                                    "postinstallmessage"}),
                  ExpectMessage("Welcome", kWelcome, wxOK),
                  ExpectMessage("Filter Driver Installation Complete", kComplete, wxOK),
                  ExpectMessage("Network Interface Card Setup", kQuestion, wxYES_NO, wxID_NO));
    EXPECT_NE(std::string::npos, harness->LogText().find("Processed command line: kestrine welcome postinstallmessage .\n"));
}

TEST(CommandWordActions, UnknownWordsAreOnlyEchoed)
{
    TempSystem system;
    const std::string before = system.ReadText();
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
    EXPECT_TRUE(harness.alive()) << "closed before 500 ms";
    FrameHarness::Pump(600);
    EXPECT_FALSE(harness.alive());
}

TEST(CommandWordActions, ClosingWhileTheRemoveTimerRunsStopsIt)
{
    TempSystem system;
    FrameHarness harness({"kestrine", "remove"});
    harness.Close();
    FrameHarness::Pump(800);
    EXPECT_TRUE(system.TraceOf("TLIQV_RemoveDriver").empty());
    EXPECT_TRUE(system.Read()["driver"]["installed"].get<bool>());
}
