// The main window's checks of the cameras' addresses in host mode, and giving cameras
// addresses in their adapter's network.
#include "app/MainFrame.h"

#include "adapters/AssignAddressDialog.h"
#include "app/LogStyle.h"
#include "netcheck/ForceIpSender.h"
#include "netcheck/KernelRoutes.h"
#include "text/Utf8Text.h"

#include <wx/utils.h>

#include <algorithm>

namespace {

// The adapter's network that holds `address` (the first, when none does).
Ipv4Network NetworkHolding(const std::vector<Ipv4Network>& networks, uint32_t address)
{
    const auto found = std::find_if(networks.begin(), networks.end(),
                                    [address](const Ipv4Network& network) { return network.contains(address); });
    return found == networks.end() ? networks.front() : *found;
}

// The camera's network as it answered, when it has one a second adapter address could join.
std::optional<Ipv4Network> CameraNetwork(const CameraAddressCheck::Camera& camera)
{
    // A missing or zero address, a mask that gives no prefix, or a zero prefix means no network to
    // report.
    const auto prefix = Ipv4Network::PrefixOf(camera.subnetMask);
    if (!camera.ip || *camera.ip == 0 || !prefix || *prefix == 0)
        return std::nullopt;
    return Ipv4Network{*camera.ip, *prefix};
}

}  // namespace

void MainFrame::CheckCameraAddresses()
{
    // The previous check is dropped first, so a demo system leaves no stale results behind for
    // CanAssignCameraAddresses.
    addressCheck.reset();
    if (bindingInterfaces.empty())
        return;  // no adapter of this machine: the demo system
    addressCheck.emplace(adapterDevices.Cameras(interfaceOfGuid),
                         CameraAddressCheck::MachineAdapters(BoundInterfaces()));
    // Each finding becomes one error line, escaped because interface names may hold any bytes.
    for (const auto& finding : addressCheck->Run(KernelRoutes()))
        AppendToLog(wxString::FromUTF8(Utf8Text::Escaped(finding.text)) + "\n", LogStyle::Error());
}

bool MainFrame::CanAssignCameraAddresses(uint64_t binding) const
{
    const auto interface = bindingInterfaces.find(binding);
    if (!addressCheck || interface == bindingInterfaces.end())
        return false;
    // Without an IPv4 network of its own the adapter has no address to propose.
    const CameraAddressCheck::Adapter* adapter = addressCheck->FindAdapter(interface->second);
    return adapter && !adapter->networks.empty() && !addressCheck->CamerasNeedingAddress(interface->second).empty();
}

void MainFrame::AssignCameraAddresses(uint64_t binding)
{
    if (!CanAssignCameraAddresses(binding))
        return;
    const std::string interface = bindingInterfaces.at(binding);
    const std::vector<Ipv4Network> networks = addressCheck->FindAdapter(interface)->networks;
    const std::vector<uint32_t> taken = addressCheck->CameraAddresses();
    AssignAddressDialog dialog(this, wxString::FromUTF8(Utf8Text::Escaped(interface)), networks,
                               addressCheck->CamerasNeedingAddress(interface), taken);
    // Cancel or a refusal ends here with nothing sent and no refresh.
    if (dialog.ShowModal() != wxID_OK || dialog.Refusal())
        return;
    wxBusyCursor busy;
    for (const auto& assignment : dialog.Assignments()) {
        const Ipv4Network given{assignment.ip, NetworkHolding(networks, assignment.ip).prefix};
        const auto mac = ForceIpSender::ParseMac(assignment.camera.mac);
        // Each camera gets its own send; a failure is logged as an error and the loop goes on to
        // the next camera.
        const ForceIpSender::Result result = ForceIpSender::Send({interface, *mac, given.address, given.mask(), 0});
        const bool done = result.outcome == ForceIpSender::Outcome::Acknowledged;
        AppendToLog(wxString::Format("Assigning %s to camera %s (%s) through adapter %s: %s.\n",
                                     wxString::FromUTF8(given.text()), wxString::FromUTF8(assignment.camera.serial),
                                     wxString::FromUTF8(assignment.camera.mac), wxString::FromUTF8(Utf8Text::Escaped(interface)),
                                     wxString::FromUTF8(result.text())),
                    done ? LogStyle::Normal() : LogStyle::Error());
        // Only a missing answer adds advice, built from the camera's network as it answered and
        // the addresses already taken.
        if (result.outcome == ForceIpSender::Outcome::NoAnswer)
            AppendToLog(wxString::FromUTF8(Utf8Text::Escaped(
                            ForceIpSender::NoAnswerAdvice(interface, CameraNetwork(assignment.camera), taken))) +
                            "\n",
                        LogStyle::Error());
    }
    // The device list is refreshed once, after all the sends.
    UpdateDeviceList();
}
