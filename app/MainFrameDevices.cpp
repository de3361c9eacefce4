// The main window's adapter list and the devices it shows behind each adapter.
#include "app/MainFrame.h"

#include "adapters/AdapterListCtrl.h"
#include "ruvidir/PellixRuvidirException.h"
#include "app/FailureText.h"
#include "app/LogStyle.h"
#include "driver/BindingList.h"
#include "text/Utf8Text.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

using namespace TransportLayerApi;

void MainFrame::RefreshAdapterList(uint64_t bindingCount)
{
    // The warnings of all rows go to the log as one run.
    const LogWriter::Batch batch(logWriter);
    std::vector<AdapterListCtrl::Row> rows;
    bindingInterfaces.clear();
    interfaceOfGuid.clear();
    const std::vector<InterfaceList::Entry> up = InterfaceList::Up();
    for (uint64_t binding = 0; binding < bindingCount; ++binding) {
        const wxString name = QueryBindingInfoString(binding, BINDING_INFO_ADAPTER_NAME);
        const wxString guid = QueryBindingInfoString(binding, BINDING_INFO_ADAPTER_GUID);
        const bool enabled = IsBindingEnabled(binding);
        // Only the library knows whether a row is an interface of this machine; its name
        // may be any adapter's.
        const std::string interface = bindingList().HostInterface(binding);
        if (!interface.empty()) {
            bindingInterfaces[binding] = interface;
            interfaceOfGuid[guid.utf8_string()] = interface;
            AppendSettingsWarnings(interface, up, adapterDevices.Find(guid.utf8_string()) != nullptr);
        }
        AdapterListCtrl::Row row;
        row.binding = static_cast<long>(binding);
        row.cells = {name, enabled ? "Enabled" : "Disabled", wxString()};
        row.image = enabled ? 1 : 0;
        ShowConnectedDevices(row, guid, enabled);
        rows.push_back(std::move(row));
    }
    ShowStreamLoss(rows);
    adapterList->SetRows(std::move(rows));
    CheckCameraAddresses();
}

void MainFrame::ShowConnectedDevices(AdapterListCtrl::Row& row, const wxString& adapterGuid, bool enabled)
{
    const AdapterDeviceMap::Serials* serials = adapterDevices.Find(adapterGuid.utf8_string());
    if (!serials)
        return;
    const wxString devices = wxString::FromUTF8(AdapterDeviceMap::Join(*serials));
    row.cells[2] = devices;
    if (enabled)
        return;
    // The row keeps the whole name; the log names it shortened.
    const wxString adapterName = wxString::FromUTF8(Utf8Text::Shortened(row.cells[0].utf8_string()));
    AppendToLog(wxString::Format("Warning: The filter driver for adapter %s is disabled. The following devices won't "
                                 "run with optimal performance: %s.\n",
                                 adapterName, devices),
                LogStyle::Error());
    AppendToLog(wxString::Format("It's recommended to enable the filter driver on adapter %s by right-clicking on the "
                                 "corresponding list entry.\n",
                                 adapterName),
                LogStyle::Error());
    row.warning = true;
}

void MainFrame::RefreshConnectedDevices()
{
    adapterDevices.Clear();
    deviceManager.updateDeviceList();
    adapterDevices.AddDevices(deviceManager);
    RebuildBindingList();
    ReportDevicesLeftOut();
}

// The list holds as many cameras as the library keeps; those beyond are at least counted,
// with where to see them.
void MainFrame::ReportDevicesLeftOut()
{
    const unsigned long leftOut = deviceManager.devicesLeftOut();
    if (leftOut == 0)
        return;
    const bool one = leftOut == 1;
    AppendToLog(wxString::Format("Warning: %lu more camera%s answered than the device list holds and %s not shown. "
                                 "\"kestrine-check --discover INTERFACE\" lists the cameras behind one adapter.\n",
                                 leftOut, one ? "" : "s", one ? "is" : "are"),
                LogStyle::Error());
}

void MainFrame::OnUpdateDeviceList(wxCommandEvent&)
{
    UpdateDeviceList();
}

void MainFrame::UpdateDeviceList()
{
    wxBusyCursor busy;
    AppendToLog("Updating device list...\n", LogStyle::Normal());
    try {
        RefreshConnectedDevices();
    } catch (const qvPELLIX::ruvidir::PellixRuvidirException&) {
        // Left to the toolkit, this would end the program; a failed refresh is reported and
        // the program goes on with the devices it knows.
        const wxString text =
            "Failed to update the device list: " + wxString::FromUTF8(FailureText::Of(std::current_exception()));
        ReportError(text + "\n", text, "Failed To Update Device List");
        return;
    }
    AppendToLog("Done...\n", LogStyle::Normal());
}

AdapterListCtrl::Owner MainFrame::AdapterListOwner()
{
    AdapterListCtrl::Owner owner;
    owner.isBindingEnabled = [this](uint64_t binding) { return IsBindingEnabled(binding); };
    owner.canAssignCameraAddresses = [this](uint64_t binding) { return CanAssignCameraAddresses(binding); };
    owner.configureBinding = [this](uint64_t binding, bool enable) { ConfigureBinding(binding, enable); };
    owner.assignCameraAddresses = [this](uint64_t binding) { AssignCameraAddresses(binding); };
    owner.runAsWindowCode = [this](const std::function<bool()>& handle) { return ProcessAsWindowCode(handle); };
    return owner;
}
