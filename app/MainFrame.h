#pragma once

#include "adapters/AdapterDeviceMap.h"
#include "adapters/AdapterListCtrl.h"
#include "app/LogWriter.h"
#include "driver/TransportLayer.h"
#include "help/NICSetupHints.h"
#include "ruvidir/DeviceManager.h"

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdint>
#include <optional>

class BindingList;
class CaptureDriver;
class CommandWords;
class wxButton;
class wxPanel;
class wxMenuItem;

// The program's only top-level window and the owner of nearly all its state. Everything
// the command words ask for happens inside the constructor, before the window is shown.
class MainFrame : public wxFrame {
public:
    MainFrame(const wxString& title, const wxPoint& pos, const wxSize& size, const wxChar* const* words, int count);
    ~MainFrame() override;

    void AppendToLog(const wxString& text, const wxTextAttr& style);

    wxString LoadTransportLayerLib();
    wxString GetTransportLayerErrorText() const;

    bool IsCaptureDriverInstalled(const wxString& driverName);
    void InstallCaptureDriver(const wxString& folder);
    void RemoveCaptureDriver(const wxString& driverName);

    void RebuildBindingList();
    wxString QueryBindingInfoString(uint64_t binding, int32_t infoId);
    bool IsBindingEnabled(uint64_t binding);
    void ConfigureBinding(uint64_t binding, bool enable);
    void RefreshAdapterList(uint64_t bindingCount);
    void RefreshConnectedDevices();

    wxRect ReadWindowGeometry(const wxRect& defaults, const wxString& group) const;
    void SaveWindowGeometry(const wxString& group);

    void ShowNICSetupHints();

private:
    void ResolveTransportLayer();
    void AppendOpeningLines();
    void AppendClosingLines(const wxString& processedLine);
    void ActOnCommandWords(const CommandWords& commandWords);
    void StopTimers();
    void AppendError(const wxString& line);
    void ReportError(const wxString& line, const wxString& boxText, const wxString& caption);
    std::optional<wxString> SettleInstallFolder(const wxString& folder);
    CaptureDriver captureDriver();
    BindingList bindingList();
    void ShowConnectedDevices(AdapterListCtrl::Row& row, const wxString& adapterGuid, bool enabled);

    void OnCloseWindow(wxCloseEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnDisplayNICSetupHints(wxCommandEvent& event);
    void OnOnlineDocumentation(wxCommandEvent& event);
    void OnNetworkSetupDocumentation(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnInstallDriver(wxCommandEvent& event);
    void OnRemoveDriver(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnUpdateDeviceList(wxCommandEvent& event);

    TransportLayer transportLayer;
    wxTimer removeTimer;
    wxTimer quitTimer;
    AdapterListCtrl* adapterList = nullptr;
    wxButton* btnInstallDriver = nullptr;
    wxButton* btnRemoveDriver = nullptr;
    wxButton* btnDone = nullptr;
    wxMenuItem* miInstallDriver = nullptr;
    wxMenuItem* miRemoveDriver = nullptr;
    wxTextCtrl* logCtrl = nullptr;
    LogWriter logWriter;
    wxImageList adapterImageList;
    NICSetupHints::Pages nicSetupHints;
    qvPELLIX::ruvidir::DeviceManager deviceManager;
    AdapterDeviceMap adapterDevices;

    wxDECLARE_EVENT_TABLE();
};
