/*
 * Builds the main window and runs the whole start-up inside the constructor, in this order:
 * widgets, host mode, transport layer, opening log lines, first device refresh, command words,
 * closing log lines. The remove and quit words become timer requests held in DeferredRequests.
 * ProcessEvent and ProcessAsWindowCode count the window's code on the stack. ScheduleDueRequests
 * posts CarryOutRequests to the event loop, which takes requests through TakeIfOutermost. Log
 * lines go through LogWriter, and Batch scopes join lines of one style into single appends.
 */
#include "app/MainFrame.h"

#include "netcheck/AdapterChecks.h"
#include "adapters/AdapterListCtrl.h"
#include "help/AboutBox.h"
#include "help/OnlineDocumentation.h"
#include "resources/AdapterIcons.h"
#include "resources/AppIcon.h"
#include "app/CommandWords.h"
#include "app/HostSystemFile.h"
#include "app/LogStyle.h"
#include "app/MainWindowWidgets.h"
#include "product/ProductInfo.h"
#include "app/WindowGeometry.h"
#include "app/WindowIds.h"
#include "text/Utf8Text.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <memory>

namespace {

const char* const kWelcomeText =
    "Welcome to the TAVREL GigE Vision capture filter driver setup.\n\nThis tool will allow you to set up the kernel "
    "mode network packet filter on your system. This will result in optimal performance when working with GigE Vision "
    "compliant devices.\n\nIt may take a while for the application to start up.\n\nPlease be patient.";
const char* const kInstallCompleteText =
    "The installation sequence of the TAVREL GigE Vision capture filter driver setup has been completed. More "
    "information or possible log messages can be found in the lower section of the screen.\nClose this application to "
    "continue the boot sequence of the system if this installation has been started as a result of reboot request.";
const char* const kNicSetupQuestion =
    "To ensure optimal performance of GigE Vision devices you should also configure your network adapters "
    "appropriately. To get some hints how to do that press 'Yes'. To change network adapter settings according to the "
    "hints presented please complete the systems boot sequence first by closing this application. You can get back to "
    "the hints at any time by launching 'Kestrine' again. Select 'Help -> Display NIC Setup Hints' from the menu or by "
    "pressing F8.";
// The settings group under which the window's size and position are read at start-up and saved
// when the window is destroyed.
const char* const kGeometryGroup = "MainFrame";

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_CLOSE(MainFrame::OnCloseWindow)
    EVT_CHAR_HOOK(MainFrame::OnCharHook)
    EVT_MENU(ID_ABOUT, MainFrame::OnAbout)
    EVT_MENU(ID_DISPLAY_NIC_SETUP_HINTS, MainFrame::OnDisplayNICSetupHints)
    EVT_MENU(ID_ONLINE_DOCUMENTATION, MainFrame::OnOnlineDocumentation)
    EVT_MENU(ID_NETWORK_SETUP_DOCUMENTATION, MainFrame::OnNetworkSetupDocumentation)
    EVT_MENU(ID_EXIT, MainFrame::OnExit)
    EVT_MENU(ID_INSTALL_DRIVER, MainFrame::OnInstallDriver)
    EVT_MENU(ID_REMOVE_DRIVER, MainFrame::OnRemoveDriver)
    EVT_MENU(ID_UPDATE_DEVICE_LIST, MainFrame::OnUpdateDeviceList)
    EVT_BUTTON(ID_BTN_INSTALL_DRIVER, MainFrame::OnInstallDriver)
    EVT_BUTTON(ID_BTN_REMOVE_DRIVER, MainFrame::OnRemoveDriver)
    EVT_BUTTON(ID_BTN_DONE, MainFrame::OnExit)
    EVT_TIMER(wxID_ANY, MainFrame::OnTimer)
wxEND_EVENT_TABLE()
// clang-format on

MainFrame::MainFrame(const wxString& title, const wxPoint& pos, const wxSize& size, const wxChar* const* words,
                     int count)
    : MainFrame(title, pos, size, CommandWords(words, count))
{
}

MainFrame::MainFrame(const wxString& title, const wxPoint& pos, const wxSize& size, const CommandWords& commandWords)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, "frame")
{
    // Requests of timers that fire inside a message box shown from here wait for the end.
    requests.Enter();
    // The menu bar must exist before its install and remove items are looked up; OnCharHook later
    // reads the install item's enabled state.
    MainWindowWidgets::CreateMenus(*this);
    miInstallDriver = GetMenuBar()->FindItem(ID_INSTALL_DRIVER);
    miRemoveDriver = GetMenuBar()->FindItem(ID_REMOVE_DRIVER);
    SetIcon(AppIcon::Get());
    // Adding the disabled icon first makes it image 0 and the enabled icon image 1.
    adapterImageList.Create(16, 16, true);
    adapterImageList.Add(AdapterIcons::FilterDisabled());
    adapterImageList.Add(AdapterIcons::FilterEnabled());
    const MainWindowWidgets widgets = MainWindowWidgets::Create(*this, adapterImageList, AdapterListOwner());
    adapterList = widgets.adapterList;
    logCtrl = widgets.logCtrl;
    // The writer gets the pane before the first AppendToLog below; without a pane, Append writes
    // nothing.
    logWriter.SetPane(logCtrl);
    btnInstallDriver = widgets.btnInstallDriver;
    btnRemoveDriver = widgets.btnRemoveDriver;
    btnDone = widgets.btnDone;
    // Held until the panel takes it, so that an error during start-up does not leak it.
    std::unique_ptr<wxSizer> mainColumn = widgets.CreateSizers();
    // Taken before the transport layer loads and before the first refresh; ActOnCommandWords skips
    // the Host word because of this.
    TakeHostMode(commandWords);
    // A load failure is only logged here; ResolveTransportLayer then reports the unusable library
    // to the user.
    if (const wxString failure = LoadTransportLayerLib(); !failure.empty())
        AppendToLog(failure, LogStyle::Normal());
    ResolveTransportLayer();
    AppendOpeningLines();
    RefreshConnectedDevices();
    SetSizeHints(800, 480);
    // The sizer is handed to the panel only after the log and list are filled; release passes
    // ownership so the unique_ptr no longer deletes it.
    widgets.panel->SetSizer(mainColumn.release());
    ActOnCommandWords(commandWords);
    AppendClosingLines(commandWords.ProcessedLine());
    // Stored geometry is applied last, with 800x480 at the origin when nothing is stored.
    SetSize(ReadWindowGeometry(wxRect(0, 0, 800, 480), kGeometryGroup), wxSIZE_AUTO);
    // The introduction reads from its first line; the read-only log pane is no place for the
    // focus, even while the list is empty.
    logCtrl->ShowPosition(0);
    adapterList->SetFocus();
    // This closes the bracket opened at the top. ScheduleDueRequests then posts anything that came
    // due meanwhile, such as a quit word's 500 ms timer that fired while a welcome box was open.
    requests.Leave();
    ScheduleDueRequests();
}

MainFrame::~MainFrame()
{
    // Timers stop before the pages are cleared and the geometry is saved; logging is switched off
    // last.
    StopTimers();
    nicSetupHints.clear();
    SaveWindowGeometry(kGeometryGroup);
    wxLog::EnableLogging(false);
}

wxRect MainFrame::ReadWindowGeometry(const wxRect& defaults, const wxString& group) const
{
    return WindowGeometry(group).Read(defaults);
}

void MainFrame::SaveWindowGeometry(const wxString& group)
{
    WindowGeometry(group).Save(*this);
}

void MainFrame::ResolveTransportLayer()
{
    // Both must hold: a library that loaded but lacks an entry point gets the same log line and
    // message box as one that never loaded.
    if (transportLayer.IsLoaded() && transportLayer.ResolveEntryPoints())
        return;
    AppendToLog("One or more required symbols can't be obtained from the transport layer lib. Can't "
                "install/remove/configure capture driver.\n",
                LogStyle::Error());
    wxMessageBox("One or more required symbols can't be resolved from the transport layer lib. Can't "
                 "install/remove/configure capture driver.",
                 "Failed To Resolved Function Pointers", wxOK | wxICON_ERROR, this);
}

void MainFrame::AppendOpeningLines()
{
    // The batch joins the Normal lines into one append and flushes when it goes out of scope at
    // the end of the method.
    const LogWriter::Batch batch(logWriter);
    AppendToLog("The TAVREL GigE capture filter driver offers enhanced performance for GigE Vision ", LogStyle::Normal());
    AppendToLog("streaming devices. Its installation is highly recommended.\n", LogStyle::Normal());
    AppendToLog("\n", LogStyle::Normal());
    AppendSimulationNotice();
}

void MainFrame::AppendSimulationNotice()
{
    // A user must not take the demo system's verdicts for this machine's.
    const std::string path = HostSystemFile::Path();
    // Nothing is said when the file takes this machine's adapters; a file that cannot be read or
    // parsed counts as simulated and gets the notice.
    if (HostSystemFile::HostAdapters(path))
        return;
    AppendToLog(wxString::FromUTF8("The adapters, cameras and filter driver listed here are simulated (" +
                                   Utf8Text::Escaped(path) + "): nothing done here changes this machine.\n"),
                LogStyle::Hint());
    AppendToLog("To see this machine's own adapters and cameras and its capture filter instead, start Kestrine with the "
                "word host (kestrine host), as its menu entry does.\n",
                LogStyle::Hint());
    AppendToLog("\n", LogStyle::Normal());
}

void MainFrame::AppendClosingLines(const wxString& processedLine)
{
    const LogWriter::Batch batch(logWriter);
    // The heading style is taken from the pane's end at this moment, so its font follows what the
    // pane shows there.
    AppendToLog(wxString::Format("Processed command line: %s.\n", processedLine), LogStyle::Heading(*logCtrl));
    AppendToLog("\n", LogStyle::Normal());
    for (const char* hint : {"Right click on a list entry to get a menu with available options for this adapter.\n",
                             "Network adapters will only be listed, when the TAVREL GigE capture filter driver is "
                             "installed.\n",
                             "as only then the filter driver can be enabled/disabled for a certain adapter.\n"})
        AppendToLog(hint, LogStyle::Hint());
    AppendToLog("\n", LogStyle::Normal());
    for (const char* hint : {"If no network adapters are listed but the filter driver has been installed this might "
                             "indicate that\n",
                             "either no adapter is currently available in the system or another application has "
                             "locked\n",
                             "the access to the network configuration.\n"})
        AppendToLog(hint, LogStyle::Hint());
    AppendToLog("\n", LogStyle::Normal());
    // The verdict comes from the transport layer at start-up, after any install or remove word
    // above has run.
    const bool installed = IsCaptureDriverInstalled(ProductInfo::kDriverName);
    AppendToLog(wxString::Format("Currently the filter driver is %sinstalled.\n", installed ? "" : "NOT "),
                LogStyle::Normal());
}

void MainFrame::ActOnCommandWords(const CommandWords& commandWords)
{
    for (const auto& word : commandWords.words()) {
        // Words are acted on in the order they were given; an Install word with an escaped value
        // is only reported, never installed from.
        switch (word.key) {
        case CommandWords::Key::Install:
            if (word.escaped)
                ReportUnnamedInstallFolder(word.value);
            else
                ReplaceCaptureDriver(word.value);
            break;
        case CommandWords::Key::Remove:
            // Remove and Quit do not act here. A 500 ms one-shot timer turns each into a request,
            // and CarryOutRequests handles it once no window code is running.
            removeTimer.SetOwner(this, TIMER_ID_REMOVE);
            removeTimer.StartOnce(500);
            break;
        case CommandWords::Key::Welcome:
            wxMessageBox(kWelcomeText, "Welcome", wxOK, this);
            break;
        case CommandWords::Key::PostInstallMessage:
            wxMessageBox(kInstallCompleteText, "Filter Driver Installation Complete", wxOK, this);
            // The hints are offered only after the completion box is dismissed, and are shown only
            // on Yes.
            if (wxMessageBox(kNicSetupQuestion, "Network Interface Card Setup", wxYES_NO, this) == wxYES)
                ShowNICSetupHints();
            break;
        case CommandWords::Key::Quit:
            quitTimer.SetOwner(this, TIMER_ID_QUIT);
            quitTimer.StartOnce(500);
            break;
        case CommandWords::Key::Host:  // taken before the first refresh (TakeHostMode)
        case CommandWords::Key::None:
            break;
        }
    }
}

void MainFrame::AppendToLog(const wxString& text, const wxTextAttr& style)
{
    logWriter.Append(text, style);
}

void MainFrame::AppendError(const wxString& line)
{
    AppendToLog(line, LogStyle::Error());
}

void MainFrame::ReportError(const wxString& line, const wxString& boxText, const wxString& caption)
{
    AppendError(line);
    wxMessageBox(boxText, caption, wxOK | wxICON_ERROR, this);
}

wxString MainFrame::LoadTransportLayerLib()
{
    return transportLayer.Load();
}

wxString MainFrame::GetTransportLayerErrorText() const
{
    return wxString::FromUTF8(transportLayer.ErrorText());
}

void MainFrame::StopTimers()
{
    if (removeTimer.IsRunning())
        removeTimer.Stop();
    if (quitTimer.IsRunning())
        quitTimer.Stop();
}

bool MainFrame::ProcessEvent(wxEvent& event)
{
    // Every event the frame handles counts as window code, so a request that comes due during it
    // waits until it returns.
    return ProcessAsWindowCode([&] { return wxFrame::ProcessEvent(event); });
}

bool MainFrame::ProcessAsWindowCode(const std::function<bool()>& handle)
{
    bool handled = false;
    {
        // The Running guard covers the handler alone, so the count is already down again when
        // ScheduleDueRequests checks for due requests.
        const DeferredRequests::Running running(requests);
        handled = handle();
    }
    ScheduleDueRequests();
    return handled;
}

void MainFrame::ScheduleDueRequests()
{
    // Carried out from the event loop, once the code that has just returned is off the stack.
    if (requests.ScheduleIfDue() && !IsBeingDeleted())
        CallAfter(&MainFrame::CarryOutRequests);
}

void MainFrame::CarryOutRequests()
{
    // A remove request removes the driver only if it is still installed; a quit request goes
    // straight to Close.
    for (const int request : requests.TakeIfOutermost()) {
        if (request == TIMER_ID_REMOVE && IsCaptureDriverInstalled(ProductInfo::kDriverName))
            RemoveCaptureDriver(ProductInfo::kDriverName);
        // Either request ends with the window closed, which leaves nothing for the rest.
        Close(true);
        return;
    }
}

void MainFrame::OnCharHook(wxKeyEvent& event)
{
    // wxGTK hands Ctrl+I to the focused control as a Tab before the menu's accelerator sees
    // it, so the window takes it first. Tab itself goes on to move the focus.
    if (event.GetKeyCode() != 'I' || event.GetModifiers() != wxMOD_CONTROL) {
        event.Skip();
        return;
    }
    // Follows the menu item's enabled state, so the shortcut does nothing when installing is not
    // offered.
    if (miInstallDriver->IsEnabled())
        InstallCaptureDriver(wxEmptyString);
}

void MainFrame::OnCloseWindow(wxCloseEvent&)
{
    // Pending requests are dropped and timers stopped before Destroy, so none is carried out on a
    // window being torn down.
    requests.Clear();
    StopTimers();
    Destroy();
}

void MainFrame::ShowNICSetupHints()
{
    NICSetupHints::BuildPages(nicSetupHints);
    NICSetupHints::ShowChecks(nicSetupHints, AdapterChecks::Of(BoundInterfaces()));
    NICSetupHints::RunTour(this, nicSetupHints);
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    AboutBox::Show(this);
}

void MainFrame::OnDisplayNICSetupHints(wxCommandEvent&)
{
    ShowNICSetupHints();
}

void MainFrame::OnOnlineDocumentation(wxCommandEvent&)
{
    OnlineDocumentation::OpenManuals();
}

void MainFrame::OnNetworkSetupDocumentation(wxCommandEvent&)
{
    OnlineDocumentation::OpenNetworkSetup();
}

void MainFrame::OnExit(wxCommandEvent&)
{
    Close(true);
}

void MainFrame::OnInstallDriver(wxCommandEvent&)
{
    InstallCaptureDriver(wxEmptyString);
}

void MainFrame::OnRemoveDriver(wxCommandEvent&)
{
    RemoveCaptureDriver(ProductInfo::kDriverName);
}

void MainFrame::OnTimer(wxTimerEvent& event)
{
    // Only the two command-word timers become requests; any other timer id only reaches Skip.
    if (event.GetId() == TIMER_ID_REMOVE || event.GetId() == TIMER_ID_QUIT) {
        requests.Add(event.GetId());
        // Tried at once; when window code is on the stack, TakeIfOutermost yields nothing and the
        // request waits for ScheduleDueRequests.
        CarryOutRequests();
    }
    // Skip lets further handlers see the timer event as well.
    event.Skip();
}
