// The documentation entries, with a recording stand-in for the user's browser. The toolkit
// asks the desktop for the default handler of web addresses and HTML files and falls back to
// the xdg-open on the PATH; the stand-in is both, so whichever way is taken, the address is
// written down. Each address opened must lead to a file of the shipped manual and to the
// section it names.
#include "help/ManualAddresses.h"
#include "help/OnlineDocumentation.h"

#include "tests/support/FrameHarness.h"
#include "MakerAddresses.h"
#include "tests/support/TempSystem.h"

#include "app/WindowIds.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <functional>

namespace {

wxString Folder(const char* variable)
{
    wxString folder;
    wxGetEnv(variable, &folder);
    return folder;
}

void WriteFile(const wxString& path, const wxString& text)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFFile file(path, "w");
    ASSERT_TRUE(file.IsOpened()) << path;
    file.Write(text);
}

class OnlineDocumentationTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Whatever the toolkit reports goes to the test's output, never into a message box.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        const wxString data = Folder("XDG_DATA_HOME");
        ASSERT_FALSE(data.empty()) << "the test needs a data folder of its own";
        log = data + "/opened.txt";
        const wxString recorder = data + "/bin/xdg-open";
        WriteFile(recorder, "#!/bin/sh\nfor address in \"$@\"; do printf '%s\\n' \"$address\" >> '" + log + "'; done\n");
        chmod(recorder.fn_str(), 0755);
        WriteFile(data + "/applications/kestrine-recorder.desktop",
                  "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder +
                      " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/file;text/html;"
                      "\nNoDisplay=true\n");
        WriteFile(Folder("XDG_CONFIG_HOME") + "/mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/http=kestrine-recorder.desktop\n"
                  "x-scheme-handler/https=kestrine-recorder.desktop\nx-scheme-handler/file=kestrine-recorder.desktop\n"
                  "text/html=kestrine-recorder.desktop\n");
        wxSetEnv("PATH", data + "/bin:" + Folder("PATH"));
    }

    void SetUp() override { Forget(); }

    static void Forget()
    {
        if (wxFileExists(log))
            wxRemoveFile(log);
    }

    // The addresses handed on so far, once no more have come for a while.
    static wxArrayString Opened(size_t expected)
    {
        wxStopWatch clock;
        while (ReadLog().size() < expected && clock.Time() < 10000)
            Pause(20);
        Pause(500);
        return ReadLog();
    }

    static wxArrayString ReadLog()
    {
        wxString text;
        if (wxFileExists(log))
            wxFFile(log).ReadAll(&text);
        return wxStringTokenize(text, "\n");
    }

    static void Pause(long ms)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(ms);
    }

    static wxString log;
};

wxString OnlineDocumentationTest::log;

struct Entry {
    const char* name;
    std::function<void()> open;
    wxString (ManualAddresses::*address)() const;
};

const Entry kEntries[] = {
    {"documentation", OnlineDocumentation::OpenManuals, &ManualAddresses::Manual},
    {"network setup documentation", OnlineDocumentation::OpenNetworkSetup, &ManualAddresses::NetworkSetup},
};

// The file a file:// address names; the toolkit hands the launcher its path in its place.
wxFileName FileOf(const wxString& address)
{
    return address.StartsWith("file://") ? wxFileName::URLToFileName(address) : wxFileName(address);
}

// The address the browser was handed for the expected one.
bool SameAddress(const wxString& expected, const wxString& opened)
{
    if (!expected.StartsWith("file://"))
        return expected == opened;
    return FileOf(expected).GetFullPath() == FileOf(opened).GetFullPath();
}

// Empty when the address leads to a page on this machine and, where that page leads on to a
// section of another one (as network-setup.html does), to that page and section; otherwise
// what is missing.
std::string CheckLeadsToShippedPage(const wxString& address)
{
    const wxFileName file = FileOf(address);
    wxString page;
    if (!file.IsAbsolute() || !file.FileExists() || !wxFFile(file.GetFullPath()).ReadAll(&page))
        return "no such file: " + address.utf8_string();
    const wxString leadsOn = "http-equiv=\"refresh\" content=\"0; url=";
    if (!page.Contains(leadsOn))
        return "";
    const wxString target = page.Mid(page.Find(leadsOn) + leadsOn.length()).BeforeFirst('"');
    const wxFileName targetFile(file.GetPath(), target.BeforeFirst('#'));
    wxString targetPage;
    if (!targetFile.FileExists() || !wxFFile(targetFile.GetFullPath()).ReadAll(&targetPage))
        return "no such file: " + targetFile.GetFullPath().utf8_string();
    const wxString anchor = target.AfterFirst('#');
    if (!anchor.empty() && !targetPage.Contains("id=\"" + anchor + "\""))
        return "no section \"" + anchor.utf8_string() + "\" in " + targetFile.GetFullPath().utf8_string();
    return "";
}

}  // namespace

TEST_F(OnlineDocumentationTest, EachEntryHandsItsOneAddressToTheBrowserEveryTime)
{
    for (const Entry& entry : kEntries) {
        SCOPED_TRACE(entry.name);
        const wxString address = (ManualAddresses::OfThisProgram().*entry.address)();
        Forget();
        entry.open();
        const wxArrayString once = Opened(1);
        ASSERT_EQ(1u, once.size());
        EXPECT_TRUE(SameAddress(address, once[0])) << once[0];
        entry.open();
        const wxArrayString twice = Opened(2);
        ASSERT_EQ(2u, twice.size());
        EXPECT_TRUE(SameAddress(address, twice[1])) << twice[1];
    }
}

TEST(ManualAddressesTest, EveryAddressLeadsToAPageOfTheShippedManualAndItsSection)
{
    const ManualAddresses addresses = ManualAddresses::OfThisProgram();
    for (const wxString& address : {addresses.Manual(), addresses.NetworkSetup(), addresses.HomePage()})
        EXPECT_EQ("", CheckLeadsToShippedPage(address));
    EXPECT_TRUE(addresses.NetworkSetup().EndsWith("/network-setup.html")) << "leads on to the section";
    EXPECT_TRUE(wxString(MakerAddresses::kSupportMail).StartsWith("mailto:"));
    // The contents lead to the pages beside it, each with its section.
    wxString index;
    wxFFile(FileOf(addresses.Manual()).GetFullPath()).ReadAll(&index);
    for (const char* page : {"network-checks.html", "camera-addresses.html"}) {
        EXPECT_TRUE(index.Contains(wxString::Format("href=\"%s\"", page))) << page;
        EXPECT_EQ("", CheckLeadsToShippedPage(addresses.ShippedFolder() + "/" + page));
    }
}

TEST(ManualAddressesTest, TheInstalledCopyBesideTheProgramComesBeforeTheSourceTreesCopy)
{
    TempSystem scratch;
    const std::string program = scratch.folder() + "/usr/bin";
    EXPECT_EQ(MakerAddresses::kSourceManual, ManualAddresses(program).ShippedFolder()) << "nothing installed";
    scratch.MakeFile("usr/share/doc/kestrine/manual/index.html");
    const ManualAddresses installed(program);
    EXPECT_EQ(scratch.folder() + "/usr/share/doc/kestrine/manual", installed.ShippedFolder().utf8_string());
    EXPECT_EQ("file://" + scratch.folder() + "/usr/share/doc/kestrine/manual/index.html",
              installed.Manual().utf8_string());
}

TEST_F(OnlineDocumentationTest, MainWindowEntriesOpenOneAddressOfTheManualAndChangeNothingElse)
{
    TempSystem system;
    FrameHarness harness;
    const std::string log = harness.LogText();
    system.ClearTrace();
    const struct {
        int id;
        wxString address;
    } entries[] = {{ID_ONLINE_DOCUMENTATION, ManualAddresses::OfThisProgram().Manual()},
                   {ID_NETWORK_SETUP_DOCUMENTATION, ManualAddresses::OfThisProgram().NetworkSetup()}};
    for (const auto& entry : entries) {
        Forget();
        harness.Command(entry.id);
        const wxArrayString opened = Opened(1);
        ASSERT_EQ(1u, opened.size()) << entry.id;
        EXPECT_TRUE(SameAddress(entry.address, opened[0])) << opened[0];
        EXPECT_EQ("", CheckLeadsToShippedPage(opened[0]));
    }
    EXPECT_EQ(log, harness.LogText());
    EXPECT_TRUE(system.Trace().empty()) << "no library call";
}
