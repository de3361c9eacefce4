/*
 * Checks whether each camera that answered discovery can be reached through the adapters it
 * answered through, and whether two adapters that are up share an IPv4 network. Run first judges
 * every camera in the order given, then adds one finding per overlapping pair of adapters. Judge
 * maps the camera's interface names to known adapters, tests the cases in a fixed order and
 * returns the first that holds. CamerasNeedingAddress uses the same Judge without a route lookup,
 * so only the cases that a new address would cure are counted there. The text helpers build each
 * finding's single log line from the adapters' names and networks.
 */
#include "netcheck/CameraAddressCheck.h"

#include "netcheck/AddressProposal.h"
#include "netcheck/InterfaceAddresses.h"

#include <algorithm>

namespace {

using Adapter = CameraAddressCheck::Adapter;
using Camera = CameraAddressCheck::Camera;
using Kind = CameraAddressCheck::Kind;

// The interface's name, then its networks' texts joined by commas in parentheses, or "no IPv4
// address" when it has none.
std::string AdapterText(const Adapter& adapter)
{
    std::string text;
    for (const auto& network : adapter.networks)
        text += (text.empty() ? "" : ", ") + network.text();
    return adapter.interface + " (" + (text.empty() ? "no IPv4 address" : text) + ")";
}

// One adapter gives "adapter X"; three give "adapters X, Y and Z": the last is joined with "and",
// the others with commas.
std::string AdaptersText(const std::vector<const Adapter*>& adapters)
{
    std::string text = adapters.size() > 1 ? "adapters " : "adapter ";
    for (size_t i = 0; i < adapters.size(); ++i)
        text += (i == 0 ? "" : i + 1 == adapters.size() ? " and " : ", ") + AdapterText(*adapters[i]);
    return text;
}

// True when any of the adapter's networks contains the address, so an adapter with several
// networks holds a camera in any of them.
bool Holds(const Adapter& adapter, uint32_t address)
{
    return std::any_of(adapter.networks.begin(), adapter.networks.end(),
                       [address](const Ipv4Network& network) { return network.contains(address); });
}

// Compares with each network's own address, the adapter's address, not the network's address or
// range.
bool IsOwnAddress(const Adapter& adapter, uint32_t address)
{
    return std::any_of(adapter.networks.begin(), adapter.networks.end(),
                       [address](const Ipv4Network& network) { return network.address == address; });
}

// What the user can do about a camera that needs another address.
std::string Remedy(const Camera& camera)
{
    // When FORCEIP can name the camera, the user is sent to the dialog; otherwise the refusal's
    // text goes in parentheses, with its last character dropped so the sentence can carry on.
    const auto refusal = AddressProposal::MacRefusal(camera.mac);
    if (!refusal)
        return "right-click the adapter and choose Assign Camera Addresses.";
    return "set it in the camera's own configuration (" + refusal->substr(0, refusal->size() - 1) + ").";
}

}  // namespace

// Cameras and adapters are stored once; every later query only reads them.
CameraAddressCheck::CameraAddressCheck(std::vector<Camera> cameras, std::vector<Adapter> adapters)
    : cameras_(std::move(cameras)), adapters_(std::move(adapters))
{
}

// Camera findings come first, in the cameras' order, then those for shared networks; the route
// lookup is passed on so Judge can test the kernel's route.
std::vector<CameraAddressCheck::Finding> CameraAddressCheck::Run(const RouteLookup& routes) const
{
    std::vector<Finding> findings;
    for (const auto& camera : cameras_) {
        if (auto finding = Judge(camera, &routes))
            findings.push_back(std::move(*finding));
    }
    for (auto& finding : SharedNetworks())
        findings.push_back(std::move(finding));
    return findings;
}

// An empty list selects every interface; a requested name that is not on the machine is left out
// without error. The order is that of the machine's listing, and each interface's networks are
// moved out of the listing entry.
std::vector<CameraAddressCheck::Adapter> CameraAddressCheck::MachineAdapters(const std::vector<std::string>& names)
{
    std::vector<Adapter> adapters;
    for (auto& interface : InterfaceAddresses::List()) {
        if (names.empty() || std::find(names.begin(), names.end(), interface.name) != names.end())
            adapters.push_back({interface.name, interface.up, interface.loopback, std::move(interface.networks)});
    }
    return adapters;
}

// The first adapter with that name; the pointer points into adapters_ and stays valid for as long
// as this check does.
const CameraAddressCheck::Adapter* CameraAddressCheck::FindAdapter(const std::string& interface) const
{
    const auto found = std::find_if(adapters_.begin(), adapters_.end(),
                                    [&interface](const Adapter& a) { return a.interface == interface; });
    return found == adapters_.end() ? nullptr : &*found;
}

// Interface names with no known adapter are dropped, so a camera that answered only through
// unknown interfaces yields an empty list and gets no finding.
std::vector<const CameraAddressCheck::Adapter*> CameraAddressCheck::Through(const Camera& camera) const
{
    std::vector<const Adapter*> through;
    for (const auto& interface : camera.interfaces) {
        if (const Adapter* adapter = FindAdapter(interface))
            through.push_back(adapter);
    }
    return through;
}

// Judge without routes never returns RoutedElsewhere, so only no address, a clash or an address
// outside the networks count here, and a camera whose MAC address FORCEIP refuses is left out
// because it cannot be named.
std::vector<CameraAddressCheck::Camera> CameraAddressCheck::CamerasNeedingAddress(const std::string& interface) const
{
    std::vector<Camera> needing;
    for (const auto& camera : cameras_) {
        const auto& through = camera.interfaces;
        if (std::find(through.begin(), through.end(), interface) != through.end() && Judge(camera, nullptr) &&
            !AddressProposal::MacRefusal(camera.mac))
            needing.push_back(camera);
    }
    return needing;
}

std::vector<uint32_t> CameraAddressCheck::CameraAddresses() const
{
    std::vector<uint32_t> addresses;
    for (const auto& camera : cameras_) {
        if (camera.ip.value_or(0) != 0)
            addresses.push_back(*camera.ip);
    }
    return addresses;
}

std::string CameraAddressCheck::AddressText(const Camera& camera)
{
    if (!camera.ip)
        return "unknown";
    const auto prefix = Ipv4Network::PrefixOf(camera.subnetMask);
    if (prefix && *prefix > 0)
        return Ipv4Network{*camera.ip, *prefix}.text();
    return Ipv4Network::AddressText(*camera.ip) + " with subnet mask " + Ipv4Network::AddressText(camera.subnetMask);
}

// The MAC address note comes first; the mask note appears only when the address is known, saying
// "holds no network" for a /0 mask and "is no valid mask" when the mask is no prefix.
std::vector<std::string> CameraAddressCheck::Notes(const Camera& camera)
{
    std::vector<std::string> notes;
    if (const auto refusal = AddressProposal::MacRefusal(camera.mac))
        notes.push_back(*refusal);
    const auto prefix = Ipv4Network::PrefixOf(camera.subnetMask);
    if (camera.ip && (!prefix || *prefix == 0))
        notes.push_back("Its subnet mask " + Ipv4Network::AddressText(camera.subnetMask) + " " +
                        (prefix ? "holds no network." : "is no valid mask."));
    return notes;
}

std::optional<CameraAddressCheck::Finding> CameraAddressCheck::Judge(const Camera& camera,
                                                                     const RouteLookup* routes) const
{
    const auto through = Through(camera);
    // An unknown address, or only unknown adapters, gives no finding at all.
    if (!camera.ip || through.empty())
        return std::nullopt;
    const uint32_t ip = *camera.ip;
    // The first three kinds report the first adapter the camera answered through.
    const std::string interface = through.front()->interface;
    const std::string head = "Warning: Camera " + camera.serial;
    if (ip == 0)
        return Finding{Kind::NoAddress, interface,
                       head + " answered through " + AdaptersText(through) +
                           " from 0.0.0.0: it has no address and cannot be opened until it is given one; " +
                           Remedy(camera)};
    const std::string at = head + " at " + AddressText(camera) + " answered through " + AdaptersText(through);
    // Cameras behind a loopback adapter are programs at the machine's own addresses, so sharing an
    // adapter's address is expected there and is not called a clash.
    const bool local = std::any_of(through.begin(), through.end(), [](const Adapter* a) { return a->loopback; });
    // The clash is searched among every adapter, not only those the camera answered through.
    const auto clash = std::find_if(adapters_.begin(), adapters_.end(),
                                    [ip](const Adapter& adapter) { return IsOwnAddress(adapter, ip); });
    if (clash != adapters_.end() && !local)
        return Finding{Kind::AddressClash, interface,
                       at + " with the address of adapter " + clash->interface +
                           " itself: the address is used twice, and neither can be reached reliably; " +
                           Remedy(camera)};
    std::vector<const Adapter*> holders;
    std::copy_if(through.begin(), through.end(), std::back_inserter(holders),
                 [ip](const Adapter* adapter) { return Holds(*adapter, ip); });
    if (holders.empty())
        return Finding{Kind::OutsideNetwork, interface,
                       at + " from outside " + (through.size() > 1 ? "their networks" : "its network") +
                           ": it cannot be opened until its address is changed; " + Remedy(camera)};
    // With no lookup, or no route known, there is no finding; a route that leaves through any
    // holder counts as correct.
    const auto route = routes ? routes->OutgoingInterface(ip) : std::nullopt;
    if (!route || std::any_of(holders.begin(), holders.end(),
                              [&route](const Adapter* adapter) { return adapter->interface == *route; }))
        return std::nullopt;
    // This finding names only the adapters that hold the camera, and reports the first of them as
    // its interface.
    return Finding{Kind::RoutedElsewhere, holders.front()->interface,
                   head + " at " + AddressText(camera) + " answered through " + AdaptersText(holders) +
                       ", but the route to it leaves through " + *route +
                       ": it cannot be opened reliably; give each adapter a network of its own."};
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
