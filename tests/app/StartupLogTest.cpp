/*
 * Checks the introduction the main window writes into its log at start-up. It has an opening
 * paragraph, a notice shown only for a simulated system, and a closing block that echoes the
 * processed command line and the driver state. Each part has its own colour, and the heading is
 * bold, underlined and 10-point. It also checks that appending to the log adds text at the end in
 * the new style while the user's selection stays put. The helpers build the expected pieces so
 * each test compares the whole text or searches for one piece.
 */
#include "tests/support/FrameHarness.h"
#include "tests/support/TempSystem.h"

#include "app/LogStyle.h"

#include <gtest/gtest.h>

namespace {

// An installed driver without inf files, one enabled adapter, no devices and no faults: a system
// whose start-up logs nothing beyond the introduction.
const nlohmann::ordered_json kQuietSystem = {
    {"driver", {{"installed", true}, {"infFiles", nlohmann::ordered_json::array()}}},
    {"adapters", {{{"name", "Port A"}, {"guid", "{A}"}, {"filterEnabled", true}}}},
    {"devices", nlohmann::ordered_json::array()},
    {"faults", nlohmann::ordered_json::object()},
};

const char* const kOpening =
    "The TAVREL GigE capture filter driver offers enhanced performance for GigE Vision streaming devices. Its "
    "installation is highly recommended.\n\n";

// What a simulated system says of itself after the opening lines.
std::string SimulationNotice(const TempSystem& system)
{
    // The notice includes the system file's path, so the expected text depends on where the
    // temporary system was created.
    return "The adapters, cameras and filter driver listed here are simulated (" + system.systemPath() +
           "): nothing done here changes this machine.\n"
           "To see this machine's own adapters and cameras and its capture filter instead, start Kestrine with the "
           "word host (kestrine host), as its menu entry does.\n\n";
}

// state goes directly before "installed.", so "" gives "is installed." and "NOT " gives "is NOT
// installed."
std::string Closing(const std::string& processed, const std::string& state)
{
    return "Processed command line: " + processed +
           ".\n\n"
           "Right click on a list entry to get a menu with available options for this adapter.\n"
           "Network adapters will only be listed, when the TAVREL GigE capture filter driver is installed.\n"
           "as only then the filter driver can be enabled/disabled for a certain adapter.\n\n"
           "If no network adapters are listed but the filter driver has been installed this might indicate that\n"
           "either no adapter is currently available in the system or another application has locked\n"
           "the access to the network configuration.\n\n"
           "Currently the filter driver is " +
           state + "installed.\n";
}

}  // namespace

TEST(StartupLog, IntroductionLinesInOrderAndInTheirStyles)
{
    TempSystem system(kQuietSystem);
    // The harness gets one command-line argument containing capitals; the log echoes it in lower
    // case followed by one space.
    FrameHarness harness({"/Opt/Kestrine"});
    EXPECT_EQ(kOpening + SimulationNotice(system) + Closing("/opt/kestrine ", ""), harness.LogText());

    EXPECT_EQ(*wxBLACK, harness.ColourOf("The TAVREL GigE"));
    EXPECT_EQ(*wxBLACK, harness.ColourOf("streaming devices."));
    EXPECT_EQ(*wxBLUE, harness.ColourOf("The adapters, cameras and filter driver listed here are simulated"));
    EXPECT_EQ(*wxBLUE, harness.ColourOf("Right click on a list entry"));
    EXPECT_EQ(*wxBLUE, harness.ColourOf("the access to the network configuration."));
    EXPECT_EQ(*wxBLACK, harness.ColourOf("Currently the filter driver"));

    // The heading's style must carry a font that is bold, underlined and size 10; the status line
    // after it must not be bold.
    const wxTextAttr heading = harness.StyleOf("Processed command line");
    ASSERT_TRUE(heading.HasFont());
    EXPECT_EQ(wxFONTWEIGHT_BOLD, heading.GetFontWeight());
    EXPECT_TRUE(heading.GetFontUnderlined());
    EXPECT_EQ(10, heading.GetFontSize());
    EXPECT_NE(wxFONTWEIGHT_BOLD, harness.StyleOf("Currently the filter").GetFontWeight());
}

TEST(StartupLog, OnlyASimulatedSystemSaysItIsOne)
{
    // A "host" entry in the document suppresses the notice. Without that entry, the notice must
    // begin immediately after the opening paragraph.
    for (const bool host : {false, true}) {
        auto document = kQuietSystem;
        if (host)
            document["host"] = {{"adapters", true}};
        TempSystem system(document);
        FrameHarness harness;
        const std::string log = harness.LogText();
        // find returns npos in host mode. In simulated mode the notice must start exactly at
        // kOpening's length.
        EXPECT_EQ(host ? std::string::npos : std::string(kOpening).size(), log.find(SimulationNotice(system)))
            << (host ? "host mode" : "simulated") << ": " << log;
    }
}

TEST(StartupLog, StatusLineTellsWhenTheDriverIsNotInstalled)
{
    auto document = kQuietSystem;
    document["driver"]["installed"] = false;
    TempSystem system(document);
    FrameHarness harness;
    EXPECT_NE(std::string::npos, harness.LogText().find("Currently the filter driver is NOT installed.\n"));
}

TEST(StartupLog, AppendGoesToTheEndKeepsTheSelectionAndColoursOnlyTheNewText)
{
    TempSystem system(kQuietSystem);
    FrameHarness harness;
    wxTextCtrl& log = harness.log();
    // A 4..10 selection is made inside the introduction before the append.
    log.SetSelection(4, 10);
    const long end = log.GetLastPosition();

    harness.frame().AppendToLog("an error line\n", LogStyle::Error());

    long from = 0;
    long to = 0;
    log.GetSelection(&from, &to);
    EXPECT_EQ(4, from);
    EXPECT_EQ(10, to);
    // "an error line\n" is 14 characters, so the end moves by 14 and that range holds exactly the
    // new text.
    EXPECT_EQ(end + 14, log.GetLastPosition());
    EXPECT_EQ("an error line\n", log.GetRange(end, log.GetLastPosition()).utf8_string());
    EXPECT_EQ(*wxRED, harness.ColourOf("an error line"));
    // Text written earlier keeps its black colour; only the new text is red.
    EXPECT_EQ(*wxBLACK, harness.ColourOf("Currently the filter driver"));

    const std::string before = harness.LogText();
    // Appending an empty string must leave the log text unchanged.
    harness.frame().AppendToLog("", LogStyle::Hint());
    EXPECT_EQ(before, harness.LogText());
}
