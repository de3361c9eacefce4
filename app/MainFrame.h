#pragma once

#include "adapters/AdapterDeviceMap.h"
#include "driver/DriverSetupFolder.h"
#include "app/DeferredRequests.h"
#include "adapters/AdapterListCtrl.h"
#include "app/LogWriter.h"
#include "driver/TransportLayer.h"
#include "help/NICSetupHints.h"
#include "lossaccount/MachineFilter.h"
#include "lossaccount/StreamLossWatch.h"
#include "netcheck/CameraAddressCheck.h"
#include "netcheck/InterfaceList.h"
#include "ruvidir/DeviceManager.h"

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
    MainFrame(const wxString& title, const wxPoint& pos, const wxSize& size, const CommandWords& commandWords);
    ~MainFrame() override;

    void AppendToLog(const wxString& text, const wxTextAttr& style);

    wxString LoadTransportLayerLib();
    wxString GetTransportLayerErrorText() const;

    bool IsCaptureDriverInstalled(const wxString& driverName);
    void InstallCaptureDriver(const wxString& folder);
    // What the command word install=FOLDER does: an installed driver is removed first, but
    // only when the folder holds a driver to install in its place.
    void ReplaceCaptureDriver(const wxString& folder);
    void RemoveCaptureDriver(const wxString& driverName);

    void RebuildBindingList();
    wxString QueryBindingInfoString(uint64_t binding, int32_t infoId);
    bool IsBindingEnabled(uint64_t binding);
    void ConfigureBinding(uint64_t binding, bool enable);
    void RefreshAdapterList(uint64_t bindingCount);
    void RefreshConnectedDevices();
    void UpdateDeviceList();

    // Host mode: whether a camera behind the binding's interface answered from outside its
    // network, and giving such cameras addresses in it.
    bool CanAssignCameraAddresses(uint64_t binding) const;
    void AssignCameraAddresses(uint64_t binding);

    wxRect ReadWindowGeometry(const wxRect& defaults, const wxString& group) const;
    void SaveWindowGeometry(const wxString& group);

    void ShowNICSetupHints();

    // Where the stream-loss lines of each refresh take the capture filter's counters from
    // (this machine's filter unless set); the next refresh starts counting afresh.
    void WatchStreamLoss(FilterSource filter);

    // Counts the window's code on the stack for the deferred command-word requests.
    bool ProcessEvent(wxEvent& event) override;
    // Runs code of a child that keeps its events to itself (the adapter list's menu) as the
    // window's own, so that a request coming due inside it waits for it too.
    bool ProcessAsWindowCode(const std::function<bool()>& handle);

private:
    // What the adapter list asks of the window and reports to it.
    AdapterListCtrl::Owner AdapterListOwner();
    void ResolveTransportLayer();
    void AppendOpeningLines();
    // The demo system (any file without host adapters) says that it is one.
    void AppendSimulationNotice();
    void AppendClosingLines(const wxString& processedLine);
    void ActOnCommandWords(const CommandWords& commandWords);
    void StopTimers();
    void AppendError(const wxString& line);
    void ReportError(const wxString& line, const wxString& boxText, const wxString& caption);
    std::optional<wxString> SettleInstallFolder(const wxString& folder);
    void InstallFromFolder(const wxString& folder, const DriverSetupFolder::Contents& contents);
    void ReportUnnamedInstallFolder(const wxString& shown);
    CaptureDriver captureDriver();
    BindingList bindingList();
    void ShowConnectedDevices(AdapterListCtrl::Row& row, const wxString& adapterGuid, bool enabled);
    void ReportDevicesLeftOut();
    void CheckCameraAddresses();
    void ShowStreamLoss(std::vector<AdapterListCtrl::Row>& rows);
    void TakeHostMode(const CommandWords& commandWords);
    // The settings warnings of a row that is an interface of this machine, where the
    // checks watch it (AdapterChecks::Watched); `up` is the machine's interfaces that are up.
    void AppendSettingsWarnings(const std::string& interfaceName, const std::vector<InterfaceList::Entry>& up,
                                bool cameraBehind);
    // The machine's interfaces behind the rows, in the rows' order.
    std::vector<std::string> BoundInterfaces() const;

    void ScheduleDueRequests();
    void CarryOutRequests();

    void OnCloseWindow(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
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
    // Host mode: the machine's interface behind each binding that has one, by binding and
    // by adapter GUID, and the checks of the cameras behind them after the last rebuild.
    std::map<uint64_t, std::string> bindingInterfaces;
    std::map<std::string, std::string> interfaceOfGuid;
    std::optional<CameraAddressCheck> addressCheck;
    StreamLossWatch streamLoss{MachineFilter::Source()};
    DeferredRequests requests;

    wxDECLARE_EVENT_TABLE();
};
