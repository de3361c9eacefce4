#include "tests/support/GuiTestRunner.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <thread>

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

// A loaded test display now and then refuses a connection; the toolkit can try again.
bool StartToolkit(int& argc, char** argv)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        wxApp::SetInstance(new GuiTestApp);
        if (wxEntryStart(argc, argv))
            return wxTheApp->CallOnInit();
    }
    return false;
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int GuiTestRunner::Run(int argc, char** argv, const std::function<void()>& beforeToolkit)
{
    testing::InitGoogleTest(&argc, argv);
    if (beforeToolkit)
        beforeToolkit();
    if (!StartToolkit(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        return 1;
    }
    wxSetAssertHandler(FailOnAssert);
    // The toolkit's own messages go to the test output: a message box nobody answers would
    // hang the run at exit.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
