// The main window's adapter list and the devices it shows behind each adapter.
#include "app/MainFrame.h"

#include "adapters/AdapterListCtrl.h"
#include "ruvidir/PellixRuvidirException.h"
#include "app/LogStyle.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

using namespace TransportLayerApi;

namespace {

// The library's own text; the code table takes some messages from it alone, and it may be empty.
wxString MessageOf(const qvPELLIX::ruvidir::PellixRuvidirException& e)
{
    if (*e.what())
        return wxString::FromUTF8(e.what());
    return "the device-manager library gave no message";
}

}  // namespace

void MainFrame::RefreshAdapterList(uint64_t bindingCount)
{
    adapterList->DeleteAllItems();
    for (uint64_t binding = 0; binding < bindingCount; ++binding) {
        const wxString name = QueryBindingInfoString(binding, BINDING_INFO_ADAPTER_NAME);
        const wxString guid = QueryBindingInfoString(binding, BINDING_INFO_ADAPTER_GUID);
        const bool enabled = IsBindingEnabled(binding);
        const long row = adapterList->InsertItem(static_cast<long>(binding), name, enabled ? 1 : 0);
        adapterList->SetItem(row, 1, enabled ? "Enabled" : "Disabled");
        adapterList->SetItemData(row, static_cast<long>(binding));
        ShowConnectedDevices(row, guid, name, enabled);
    }
}

void MainFrame::ShowConnectedDevices(long row, const wxString& adapterGuid, const wxString& adapterName, bool enabled)
{
    const AdapterDeviceMap::Serials* serials = adapterDevices.Find(adapterGuid.utf8_string());
    if (!serials)
        return;
    const wxString devices = wxString::FromUTF8(AdapterDeviceMap::Join(*serials));
    adapterList->SetItem(row, 2, devices);
    if (enabled)
        return;
    AppendToLog(wxString::Format("Warning: The filter driver for adapter %s is disabled. The following devices won't "
                                 "run with optimal performance: %s.\n",
                                 adapterName, devices),
                LogStyle::Error());
    AppendToLog(wxString::Format("It's recommended to enable the filter driver on adapter %s by right-clicking on the "
                                 "corresponding list entry.\n",
                                 adapterName),
                LogStyle::Error());
    adapterList->SetItemTextColour(row, *wxRED);
}

void MainFrame::RefreshConnectedDevices()
{
    adapterDevices.Clear();
    deviceManager.updateDeviceList();
    adapterDevices.AddDevices(deviceManager);
    RebuildBindingList();
}

void MainFrame::OnUpdateDeviceList(wxCommandEvent&)
{
    wxBusyCursor busy;
    AppendToLog("Updating device list...\n", LogStyle::Normal());
    try {
        RefreshConnectedDevices();
    } catch (const qvPELLIX::ruvidir::PellixRuvidirException& e) {
        // Left to the toolkit, this would end the program; a failed refresh is reported and
        // the program goes on with the devices it knows.
        const wxString text = wxString::Format("Failed to update the device list: %s (error code: %d, origin: %s)",
                                               MessageOf(e), e.errorCode(),
                                               wxString::FromUTF8(e.errorOrigin()));
        ReportError(text + "\n", text, "Failed To Update Device List");
        return;
    }
    AppendToLog("Done...\n", LogStyle::Normal());
}
