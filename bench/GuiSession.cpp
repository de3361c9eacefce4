#include "bench/GuiSession.h"

#include "app/MainFrame.h"
#include "product/ProductInfo.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

namespace {

// Does nothing at start: each benchmark builds its own windows.
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace

GuiSession::GuiSession(int argc, char** argv)
{
    wxApp::SetInstance(new BenchApp);
    // Only the program's name: the benchmark's own arguments are not the toolkit's.
    int toolkitArgc = argc > 0 ? 1 : 0;
    started_ = wxEntryStart(toolkitArgc, argv) && wxTheApp->CallOnInit();
}

GuiSession::~GuiSession()
{
    if (started_)
        wxTheApp->OnExit();
    wxEntryCleanup();
}

MainFrame* GuiSession::NewMainFrame()
{
    const wxChar* const words[] = {wxT("kestrine")};
    return new MainFrame(ProductInfo::kTitle, wxDefaultPosition, wxDefaultSize, words, 1);
}

void GuiSession::RunUntilIdle()
{
    wxGUIEventLoop loop;
    auto exitOnIdle = [&loop](wxIdleEvent& event) {
        event.Skip();
        loop.ScheduleExit();
    };
    wxTheApp->Bind(wxEVT_IDLE, exitOnIdle);
    wxWakeUpIdle();
    loop.Run();
    wxTheApp->Unbind(wxEVT_IDLE, exitOnIdle);
}

void GuiSession::ShowUntilIdle(wxFrame& frame)
{
    frame.Show(true);
    RunUntilIdle();
}

void GuiSession::Paint(wxFrame& frame)
{
    // Both frames name their widgets alike (MainWindowWidgets).
    for (const char* name : {"listCtrl", "text"}) {
        if (wxWindow* widget = frame.FindWindow(name))
            widget->Update();
    }
}

void GuiSession::Dispose(wxFrame* frame)
{
    frame->Destroy();
    wxTheApp->ProcessIdle();
}
