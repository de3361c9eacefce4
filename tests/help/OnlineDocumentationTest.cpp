// The online documentation entries, with a recording stand-in for the user's browser. The
// toolkit asks the desktop for the default handler of web addresses and falls back to the
// xdg-open on the PATH; the stand-in is both, so whichever way is taken, the address is
// written down.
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
                      " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n");
        WriteFile(Folder("XDG_CONFIG_HOME") + "/mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/http=kestrine-recorder.desktop\n"
                  "x-scheme-handler/https=kestrine-recorder.desktop\n");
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
    const char* address;
};

const Entry kEntries[] = {
    {"online documentation", OnlineDocumentation::OpenManuals, MakerAddresses::kManuals},
    {"network setup documentation", OnlineDocumentation::OpenNetworkSetup, MakerAddresses::kNetworkSetup},
};

}  // namespace

TEST_F(OnlineDocumentationTest, EachEntryHandsItsOneAddressToTheBrowserEveryTime)
{
    for (const Entry& entry : kEntries) {
        SCOPED_TRACE(entry.name);
        Forget();
        entry.open();
        const wxArrayString once = Opened(1);
        ASSERT_EQ(1u, once.size());
        EXPECT_EQ(entry.address, once[0]);
        entry.open();
        const wxArrayString twice = Opened(2);
        ASSERT_EQ(2u, twice.size());
        EXPECT_EQ(entry.address, twice[1]);
    }
}

TEST(MakerAddressesTest, ManualsLinksAreWebAddressesAndSupportIsAMailbox)
{
    for (const char* address : {MakerAddresses::kManuals, MakerAddresses::kNetworkSetup, MakerAddresses::kHomePage})
        EXPECT_TRUE(wxString(address).StartsWith("https://")) << address;
    EXPECT_TRUE(wxString(MakerAddresses::kNetworkSetup).Contains("#")) << "a section of the page";
    EXPECT_TRUE(wxString(MakerAddresses::kSupportMail).StartsWith("mailto:"));
}

TEST_F(OnlineDocumentationTest, MainWindowEntriesOpenOneAddressAndChangeNothingElse)
{
    TempSystem system;
    FrameHarness harness;
    const std::string log = harness.LogText();
    system.ClearTrace();
    const struct {
        int id;
        const char* address;
    } entries[] = {{ID_ONLINE_DOCUMENTATION, MakerAddresses::kManuals},
                   {ID_NETWORK_SETUP_DOCUMENTATION, MakerAddresses::kNetworkSetup}};
    for (const auto& entry : entries) {
        Forget();
        harness.Command(entry.id);
        const wxArrayString opened = Opened(1);
        ASSERT_EQ(1u, opened.size()) << entry.id;
        EXPECT_EQ(entry.address, opened[0]);
    }
    EXPECT_EQ(log, harness.LogText());
    EXPECT_TRUE(system.Trace().empty()) << "no library call";
}
