// Entry of the loopback tests: as GuiTestMain, but first into a network namespace of their
// own where they can have one (HostTest::LoopbackNetwork), before any thread or window.
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " "
                                          << msg.utf8_str();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    HostTest::LoopbackNetwork::Enter();
    std::fprintf(stderr, "loopback tests: %s\n",
                 HostTest::LoopbackNetwork::Private()
                     ? "in a network namespace of their own, lo with 127.0.0.1 and 127.0.0.2"
                     : ("on the machine's own lo: " + HostTest::LoopbackNetwork::Reason()).c_str());
    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        return 1;
    }
    wxSetAssertHandler(FailOnAssert);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
