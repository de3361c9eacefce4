// The main window's checks of the cameras' addresses in host mode, and giving cameras
// addresses in their adapter's network.
#include "app/MainFrame.h"

#include "adapters/AssignAddressDialog.h"
#include "app/LogStyle.h"
#include "netcheck/ForceIpSender.h"
#include "netcheck/InterfaceAddresses.h"
#include "netcheck/KernelRoutes.h"
#include "text/Utf8Text.h"

#include <wx/utils.h>

#include <algorithm>

namespace {

// The interfaces of the adapter rows as the machine has them now.
std::vector<CameraAddressCheck::Adapter> AdaptersOf(const std::map<uint64_t, std::string>& bindingInterfaces)
{
    const auto machine = InterfaceAddresses::List();
    std::vector<CameraAddressCheck::Adapter> adapters;
    for (const auto& [binding, interface] : bindingInterfaces) {
        const auto found = std::find_if(machine.begin(), machine.end(),
                                        [&](const InterfaceAddresses::Interface& i) { return i.name == interface; });
        if (found != machine.end())
            adapters.push_back({interface, found->up, found->networks});
    }
    return adapters;
}

}  // namespace

void MainFrame::CheckCameraAddresses()
{
    addressCheck.reset();
    if (bindingInterfaces.empty())
        return;  // no adapter of this machine: the demo system
    addressCheck.emplace(adapterDevices.Cameras(interfaceOfGuid), AdaptersOf(bindingInterfaces));
    for (const auto& finding : addressCheck->Run(KernelRoutes()))
        AppendToLog(wxString::FromUTF8(Utf8Text::Escaped(finding.text)) + "\n", LogStyle::Error());
}

bool MainFrame::CanAssignCameraAddresses(uint64_t binding) const
{
    const auto interface = bindingInterfaces.find(binding);
    return addressCheck && interface != bindingInterfaces.end() &&
           !addressCheck->OutsideCameras(interface->second).empty();
}

void MainFrame::AssignCameraAddresses(uint64_t binding)
{
    if (!CanAssignCameraAddresses(binding))
        return;
    const std::string interface = bindingInterfaces.at(binding);
    const CameraAddressCheck::Adapter* adapter = addressCheck->FindAdapter(interface);
    if (!adapter || adapter->networks.empty())
        return;
    const Ipv4Network network = adapter->networks.front();
    AssignAddressDialog dialog(this, wxString::FromUTF8(Utf8Text::Escaped(interface)), network, addressCheck->OutsideCameras(interface),
                               addressCheck->CameraAddresses());
    if (dialog.ShowModal() != wxID_OK || dialog.Refusal())
        return;
    wxBusyCursor busy;
    for (const auto& assignment : dialog.Assignments()) {
        const Ipv4Network given{assignment.ip, network.prefix};
        const auto mac = ForceIpSender::ParseMac(assignment.camera.mac);
        const ForceIpSender::Result result =
            mac ? ForceIpSender::Send({interface, *mac, assignment.ip, network.mask(), 0})
                : ForceIpSender::Result{ForceIpSender::Outcome::Failed, 0, "the camera's MAC address is unknown"};
        const bool done = result.outcome == ForceIpSender::Outcome::Acknowledged;
        AppendToLog(wxString::Format("Assigning %s to camera %s (%s) through adapter %s: %s.\n",
                                     wxString::FromUTF8(given.text()), wxString::FromUTF8(assignment.camera.serial),
                                     wxString::FromUTF8(assignment.camera.mac), wxString::FromUTF8(Utf8Text::Escaped(interface)),
                                     wxString::FromUTF8(result.text())),
                    done ? LogStyle::Normal() : LogStyle::Error());
    }
    UpdateDeviceList();
}
