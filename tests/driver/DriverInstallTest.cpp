/*
 * Drives driver installation through the main frame against a simulated system. The folder is
 * taken from QVPELLIX_RUVIDIR_DIR, from the package folder beside the program, or from an install=
 * command-line word. Each test checks the exact TLIQV_InstallDriver trace line, the log lines
 * appended after the start-up status line, any error box and its colour, and which install/remove
 * controls are enabled. The fixture starts every test from a not-installed document and unsets the
 * variable in TearDown, so a root set by one test cannot reach the next.
 */
#include "tests/driver/DriverTestSystem.h"
#include "tests/support/Expectations.h"
#include "tests/support/FrameHarness.h"

#include "app/WindowIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace DriverTestSystem;

namespace {

class DriverInstall : public testing::Test {
protected:
    void TearDown() override { ::unsetenv("QVPELLIX_RUVIDIR_DIR"); }
    TempSystem system{Document(false)};
};

}  // namespace

TEST_F(DriverInstall, FromTheEnvironmentInstallsWithTheMainFileAndTheOthers)
{
    // qv.sys is not an .inf file and is expected to be left out; the three .inf files split into
    // one main file and two others.
    const std::string root = MakeSdkRoot(system, {"qvgigecapture.inf", "qvgigecapture_m.inf", "extra.inf", "qv.sys"});
    ::setenv("QVPELLIX_RUVIDIR_DIR", root.c_str(), 1);
    FrameHarness harness;
    EXPECT_TRUE(harness.button(ID_BTN_INSTALL_DRIVER).IsEnabled());
    EXPECT_EQ(0, harness.list().GetItemCount());
    // Clearing the trace drops the start-up calls, so TraceOf sees only what the command causes.
    system.ClearTrace();

    harness.Command(ID_INSTALL_DRIVER);

    const std::string folder = DriverFolder(root);
    // The main file comes first, then the remaining files in alphabetical order (extra.inf before
    // qvgigecapture_m.inf) with their count of 2; the trailing "= 0" is the answered status.
    EXPECT_EQ((std::vector<std::string>{"TLIQV_InstallDriver(\"" + folder + "/qvgigecapture.inf\", [\"" + folder +
                                        "/extra.inf\", \"" + folder + "/qvgigecapture_m.inf\"], 2, 0, 0) = 0"}),
              system.TraceOf("TLIQV_InstallDriver"));
    // After keeps only the text past the last start-up status line, so this compares exactly the
    // two lines the install appends.
    EXPECT_EQ("Trying to install GigE capture filter driver from " + folder + "...\nInstallation process completed...\n",
              After(harness.LogText(), "Currently the filter driver is NOT installed.\n"));
    // The successful install rebuilds the list from the document's two adapters: Port A in the
    // first row, and Port B's filter shown as Disabled.
    ASSERT_EQ(2, harness.list().GetItemCount());
    EXPECT_EQ("Port A", harness.Cell(0, 0));
    EXPECT_EQ("Disabled", harness.Cell(1, 1));
    EXPECT_FALSE(harness.button(ID_BTN_INSTALL_DRIVER).IsEnabled());
    EXPECT_FALSE(harness.menuItem(ID_INSTALL_DRIVER).IsEnabled());
    EXPECT_TRUE(harness.button(ID_BTN_REMOVE_DRIVER).IsEnabled());
    EXPECT_TRUE(harness.menuItem(ID_REMOVE_DRIVER).IsEnabled());
}

TEST_F(DriverInstall, AFolderHoldingOnlyTheMainFileInstallsWithANullArray)
{
    // The main file is matched in any case, and a root that ends in '/' gets no second slash, so
    // DriverFolder(root) still names the same folder. With no other files, the array argument is
    // null and its count 0.
    const std::string root = MakeSdkRoot(system, {"QvGigECapture.inf"});
    ::setenv("QVPELLIX_RUVIDIR_DIR", (root + "/").c_str(), 1);
    FrameHarness harness;
    harness.Command(ID_BTN_INSTALL_DRIVER, true);
    EXPECT_EQ((std::vector<std::string>{"TLIQV_InstallDriver(\"" + DriverFolder(root) +
                                        "/QvGigECapture.inf\", null, 0, 0, 0) = 0"}),
              system.TraceOf("TLIQV_InstallDriver"));
}

TEST_F(DriverInstall, EachFailureLogsItsLineShowsItsBoxAndStillRebuilds)
{
    // Three folders are made: one without any .inf, one whose only .inf is not the main file, and
    // one with the main file; the "missing" folder is never created.
    const std::string empty = system.folder() + "/empty";
    system.MakeFile("empty/readme.txt");
    const std::string noMain = system.folder() + "/nomain";
    system.MakeFile("nomain/other.inf");
    const std::string good = system.folder() + "/good";
    system.MakeFile("good/qvgigecapture.inf");
    const std::string exists = "either doesn't exist or doesn't contain any installation files.";
    const struct {
        std::string folder;
        bool fault;
        std::string box;
    } cases[] = {
        {empty, false, "Can't install driver as the installation dir(" + empty + ") " + exists},
        {system.folder() + "/missing", false, "Can't install driver as the installation dir(" + system.folder() + "/missing) " + exists},
        {noMain, false, "Can't install driver as the installation dir(" + noMain + ") doesn't contain the main installation file."},
        {good, true, "Failed to install driver(-1010, injected fault: TLIQV_InstallDriver answers -1010(-1010)). More "
                     "information can be found in the log-files."},
    };
    for (const auto& c : cases) {
        auto document = Document(false);
        // Only the good folder gets a fault injected, so only it reaches TLIQV_InstallDriver,
        // which answers -1010; the other three fail before any library call.
        if (c.fault)
            document["faults"] = {{"TLIQV_InstallDriver", -1010}};
        system.Write(document);
        FrameHarness harness;
        system.ClearTrace();
        // InstallCaptureDriver is called directly with the folder, and wxTEST_DIALOG answers the
        // error box after ExpectMessage checks its caption, text and icon.
        wxTEST_DIALOG(harness.frame().InstallCaptureDriver(c.folder),
                      ExpectMessage("Failed To Install Driver", c.box, wxOK | wxICON_ERROR));
        EXPECT_EQ("Trying to install GigE capture filter driver from " + c.folder + "...\n" + c.box + "\n",
                  After(harness.LogText(), "Currently the filter driver is NOT installed.\n"));
        EXPECT_EQ(*wxRED, harness.ColourOf(c.box));
        // In each of the four cases the binding list is rebuilt once, which shows as exactly one
        // TLIQV_CreateBindingList call after the cleared trace.
        EXPECT_EQ(1u, system.TraceOf("TLIQV_CreateBindingList").size()) << "rebuilt after " << c.folder;
        EXPECT_EQ(c.fault ? 1u : 0u, system.TraceOf("TLIQV_InstallDriver").size());
    }
}

TEST_F(DriverInstall, WithoutTheVariableThePackagesOwnFolderBesideTheProgramIsTaken)
{
    // The build lays the filter's folder out as the package does: bin/../lib/kestrine/filter.
    FrameHarness harness;
    system.ClearTrace();
    harness.Command(ID_INSTALL_DRIVER);
    const auto installs = system.TraceOf("TLIQV_InstallDriver");
    ASSERT_EQ(1u, installs.size()) << harness.LogText();
    // Only the tail of the path is checked, because where the folder beside the test binary sits
    // depends on the build.
    EXPECT_NE(std::string::npos, installs[0].find("/lib/kestrine/filter/qvgigecapture.inf")) << installs[0];
    EXPECT_NE(std::string::npos, harness.LogText().find("Installation process completed...\n")) << harness.LogText();
}

TEST_F(DriverInstall, InstallWordReinstallsFromTheFolderAsTyped)
{
    system.Write(Document(true));
    const std::string folder = system.folder() + "/Mixed Case/Drivers";
    system.MakeFile("Mixed Case/Drivers/qvgigecapture.inf");
    // The word is typed in upper case with a mixed-case folder. The folder is used as typed, while
    // the logged command line is lowered as a whole.
    FrameHarness harness({"kestrine", "INSTALL=" + folder});
    // The driver is already installed, so the install word removes it first.
    EXPECT_EQ(1u, system.TraceOf("TLIQV_RemoveDriver").size());
    EXPECT_EQ((std::vector<std::string>{"TLIQV_InstallDriver(\"" + folder + "/qvgigecapture.inf\", null, 0, 0, 0) = 0"}),
              system.TraceOf("TLIQV_InstallDriver"));
    const std::vector<std::string> trace = system.Trace();
    // callOf finds the first trace line that starts with the function name; comparing the two
    // iterators checks the order of the calls.
    const auto callOf = [&trace](const std::string& function) {
        return std::find_if(trace.begin(), trace.end(),
                            [&](const std::string& line) { return line.rfind(function, 0) == 0; });
    };
    EXPECT_LT(callOf("TLIQV_RemoveDriver"), callOf("TLIQV_InstallDriver")) << "removed, then installed";
    std::string lowered = folder;
    // The cast to unsigned char keeps bytes above 127 valid arguments for std::tolower.
    for (auto& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(std::string::npos, harness.LogText().find("Processed command line: kestrine install=" + lowered + " .\n"));
    EXPECT_NE(std::string::npos, harness.LogText().find("Currently the filter driver is installed.\n"));
}

TEST_F(DriverInstall, InstallWordWithAnUnusableFolderLeavesTheInstalledDriverAlone)
{
    const std::string empty = system.folder() + "/empty";
    system.MakeFile("empty/readme.txt");
    const std::string noMain = system.folder() + "/nomain";
    system.MakeFile("nomain/other.inf");
    // A plain file given as the folder counts as one without installation files.
    const std::string file = system.MakeFile("plain-file.inf");
    const auto box = [](const std::string& folder, const std::string& problem) {
        return "Can't install driver as the installation dir(" + folder + ") " + problem;
    };
    const std::string exists = "either doesn't exist or doesn't contain any installation files.";
    const std::string missing = system.folder() + "/missing";
    const struct {
        std::string folder;
        std::string box;
    } cases[] = {
        {missing, box(missing, exists)},
        {empty, box(empty, exists)},
        {file, box(file, exists)},
        {noMain, box(noMain, "doesn't contain the main installation file.")},
    };
    for (const auto& c : cases) {
        system.Write(Document(true));
        const std::string before = system.ReadText();
        // The error box shows while the frame is being built from the words, so the harness is
        // constructed inside wxTEST_DIALOG and held through a unique_ptr.
        std::unique_ptr<FrameHarness> harness;
        const std::vector<std::string> words{"kestrine", "install=" + c.folder};
        wxTEST_DIALOG(harness = std::make_unique<FrameHarness>(words),
                      ExpectMessage("Failed To Install Driver", c.box, wxOK | wxICON_ERROR));
        // An unusable folder is rejected before anything is removed, so the system file stays byte
        // for byte as written and neither library call is traced.
        EXPECT_EQ(before, system.ReadText()) << c.folder;
        EXPECT_TRUE(system.TraceOf("TLIQV_RemoveDriver").empty()) << c.folder;
        EXPECT_TRUE(system.TraceOf("TLIQV_InstallDriver").empty()) << c.folder;
        const std::string lines = "Trying to install GigE capture filter driver from " + c.folder + "...\n" + c.box +
                                  "\nThe installed driver has been left in place.\n";
        EXPECT_NE(std::string::npos, harness->LogText().find(lines)) << harness->LogText();
        EXPECT_EQ(*wxRED, harness->ColourOf(c.box));
        EXPECT_NE(std::string::npos, harness->LogText().find("Currently the filter driver is installed.\n"));
    }
}

TEST_F(DriverInstall, InstallWordWhoseFolderCannotBeNamedFailsAndTouchesNothing)
{
    // A good folder beside the one named: a word decoded with its bad bytes dropped or
    // replaced could name it and install from it.
    system.Write(Document(true));
    system.MakeFile("drv/qvgigecapture.inf");
    const std::string before = system.ReadText();
    // The folder word ends in two bytes that, as the expected message says, are not text in the
    // locale.
    const std::string word = "install=" + system.folder() + "/drv\xff\xfe";
    // In the box the undecodable bytes are shown escaped as \xff\xfe rather than dropped or
    // replaced.
    const std::string box = "Can't install driver as the installation dir(" + system.folder() +
                            "/drv\\xff\\xfe) can't be named: it holds bytes that are not text in the system's locale.";
    std::unique_ptr<FrameHarness> harness;
    // The extra word carries a stray byte as well; it is expected in the logged command line
    // lowered, with its byte escaped the same way.
    const std::vector<std::string> words{"kestrine", word, "Other\xc3"};
    wxTEST_DIALOG(harness = std::make_unique<FrameHarness>(words),
                  ExpectMessage("Failed To Install Driver", box, wxOK | wxICON_ERROR));
    EXPECT_EQ(before, system.ReadText());
    EXPECT_TRUE(system.TraceOf("TLIQV_RemoveDriver").empty());
    EXPECT_TRUE(system.TraceOf("TLIQV_InstallDriver").empty());
    EXPECT_EQ(*wxRED, harness->ColourOf(box));
    // The decodable prefix is lowered through wxString so the expectation matches the program's
    // lowering; the escaped bytes stay as they are.
    const std::string processed = "Processed command line: kestrine " +
                                  wxString::FromUTF8("install=" + system.folder()).Lower().utf8_string() +
                                  "/drv\\xff\\xfe other\\xc3 .\n";
    EXPECT_NE(std::string::npos, harness->LogText().find(processed)) << harness->LogText();
}
