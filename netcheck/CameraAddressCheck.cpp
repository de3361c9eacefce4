#include "netcheck/CameraAddressCheck.h"

#include <algorithm>

namespace {

std::string AdapterText(const CameraAddressCheck::Adapter& adapter)
{
    std::string text;
    for (const auto& network : adapter.networks)
        text += (text.empty() ? "" : ", ") + network.text();
    return adapter.interface + " (" + (text.empty() ? "no IPv4 address" : text) + ")";
}

std::string CameraText(const CameraAddressCheck::Camera& camera)
{
    const auto prefix = Ipv4Network::PrefixOf(camera.subnetMask);
    return "Camera " + camera.serial + " at " +
           (prefix ? Ipv4Network{camera.ip, *prefix}.text() : Ipv4Network::AddressText(camera.ip));
}

}  // namespace

CameraAddressCheck::CameraAddressCheck(std::vector<Camera> cameras, std::vector<Adapter> adapters)
    : cameras_(std::move(cameras)), adapters_(std::move(adapters))
{
}

std::vector<CameraAddressCheck::Finding> CameraAddressCheck::Run(const RouteLookup& routes) const
{
    std::vector<Finding> findings = CameraFindings(routes);
    for (auto& finding : SharedNetworks())
        findings.push_back(std::move(finding));
    return findings;
}

const CameraAddressCheck::Adapter* CameraAddressCheck::FindAdapter(const std::string& interface) const
{
    const auto found = std::find_if(adapters_.begin(), adapters_.end(),
                                    [&interface](const Adapter& a) { return a.interface == interface; });
    return found == adapters_.end() ? nullptr : &*found;
}

bool CameraAddressCheck::Outside(const Camera& camera, const Adapter& adapter) const
{
    return std::none_of(adapter.networks.begin(), adapter.networks.end(),
                        [&camera](const Ipv4Network& network) { return network.contains(camera.ip); });
}

std::vector<CameraAddressCheck::Camera> CameraAddressCheck::OutsideCameras(const std::string& interface) const
{
    std::vector<Camera> outside;
    const Adapter* adapter = FindAdapter(interface);
    for (const auto& camera : adapter ? cameras_ : std::vector<Camera>()) {
        const auto& through = camera.interfaces;
        if (camera.ip != 0 && std::find(through.begin(), through.end(), interface) != through.end() &&
            Outside(camera, *adapter))
            outside.push_back(camera);
    }
    return outside;
}

std::vector<uint32_t> CameraAddressCheck::CameraAddresses() const
{
    std::vector<uint32_t> addresses;
    for (const auto& camera : cameras_)
        addresses.push_back(camera.ip);
    return addresses;
}

std::vector<CameraAddressCheck::Finding> CameraAddressCheck::CameraFindings(const RouteLookup& routes) const
{
    std::vector<Finding> findings;
    for (const auto& camera : cameras_) {
        const Adapter* adapter = nullptr;
        for (const auto& interface : camera.interfaces) {
            adapter = FindAdapter(interface);
            if (camera.ip != 0 && adapter && Outside(camera, *adapter))
                break;
            adapter = nullptr;
        }
        if (adapter) {
            findings.push_back({Kind::OutsideNetwork, adapter->interface,
                                "Warning: " + CameraText(camera) + " answered through adapter " +
                                    AdapterText(*adapter) +
                                    " from outside its network: it cannot be opened until its address is changed; "
                                    "right-click the adapter and choose Assign Camera Addresses."});
            continue;
        }
        const auto route = camera.ip != 0 && !camera.interfaces.empty() ? routes.OutgoingInterface(camera.ip)
                                                                       : std::nullopt;
        const auto& through = camera.interfaces;
        adapter = through.empty() ? nullptr : FindAdapter(through.front());
        if (route && adapter && std::find(through.begin(), through.end(), *route) == through.end()) {
            findings.push_back({Kind::RoutedElsewhere, adapter->interface,
                                "Warning: " + CameraText(camera) + " answered through adapter " +
                                    AdapterText(*adapter) + ", but the route to it leaves through " + *route +
                                    ": it cannot be opened reliably; give each adapter a network of its own."});
        }
    }
    return findings;
}

std::vector<CameraAddressCheck::Finding> CameraAddressCheck::SharedNetworks() const
{
    std::vector<Finding> findings;
    for (size_t a = 0; a < adapters_.size(); ++a) {
        for (size_t b = a + 1; b < adapters_.size(); ++b) {
            const Adapter& first = adapters_[a];
            const Adapter& second = adapters_[b];
            if (!first.up || !second.up)
                continue;
            for (const auto& one : first.networks) {
                const auto other = std::find_if(second.networks.begin(), second.networks.end(),
                                                [&one](const Ipv4Network& n) { return n.overlaps(one); });
                if (other == second.networks.end())
                    continue;
                const Ipv4Network wider = one.prefix <= other->prefix ? one : *other;
                findings.push_back({Kind::SharedNetwork, first.interface,
                                    "Warning: Adapters " + AdapterText(first) + " and " + AdapterText(second) +
                                        " share the network " +
                                        Ipv4Network{wider.network(), wider.prefix}.text() +
                                        ": answers from cameras may leave through the wrong adapter; give each "
                                        "adapter a network of its own."});
                break;
            }
        }
    }
    return findings;
}
