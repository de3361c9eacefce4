#pragma once

#include "netcheck/Ipv4Network.h"
#include "netcheck/RouteLookup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Whether the cameras that answered discovery can also be reached. A camera is judged by
// the adapters it answered through whose network holds it, so that one answering through a
// second adapter as well is not taken off the network where it works. Findings, at most one
// per camera, in this order: it answered from 0.0.0.0 (no address); it has the address of
// one of the adapters (a clash); no adapter it answered through holds it (outside its
// network); the kernel's route to it leaves through an adapter that does not hold it. Then
// one per pair of adapters that are up and share an IPv4 network. Each finding is one line
// of text for the log, naming the camera's serial number, its address and the adapter's
// address with its prefix. A camera whose address is unknown (a device of the file) gets
// none.
class CameraAddressCheck {
public:
    struct Camera {
        std::string serial;
        std::string mac;              // "00:11:1c:f0:12:34"
        std::optional<uint32_t> ip;   // host byte order, as it answered; none when unknown
        uint32_t subnetMask = 0;
        std::vector<std::string> interfaces;  // the names of those it answered through
    };
    // The machine's interface behind an adapter row.
    struct Adapter {
        std::string interface;
        bool up = false;
        bool loopback = false;  // whose cameras are programs of this machine, at its own addresses
        std::vector<Ipv4Network> networks;
    };
    enum class Kind { NoAddress, AddressClash, OutsideNetwork, RoutedElsewhere, SharedNetwork };
    struct Finding {
        Kind kind;
        std::string interface;  // the camera's (for a shared network: the first of the two)
        std::string text;
    };

    CameraAddressCheck(std::vector<Camera> cameras, std::vector<Adapter> adapters);

    std::vector<Finding> Run(const RouteLookup& routes) const;

    // The cameras that answered through `interface` and need another address there (none,
    // a clash, outside every network they answered through), which FORCEIP can name.
    std::vector<Camera> CamerasNeedingAddress(const std::string& interface) const;
    // The machine's interfaces of these names as they are now (every one for no names).
    static std::vector<Adapter> MachineAdapters(const std::vector<std::string>& names = {});

    // The adapter of an interface, or null.
    const Adapter* FindAdapter(const std::string& interface) const;
    // The addresses of all cameras, which no other camera should be given.
    std::vector<uint32_t> CameraAddresses() const;

    // "192.0.2.7/24", or "192.0.2.7 with subnet mask 0.0.0.0" for a mask that is no prefix
    // or holds no network; "unknown" without an address.
    static std::string AddressText(const Camera& camera);
    // What is odd about what the camera reports (a MAC address FORCEIP cannot name, no
    // subnet mask), one sentence each.
    static std::vector<std::string> Notes(const Camera& camera);

private:
    std::vector<const Adapter*> Through(const Camera& camera) const;
    // The camera's finding; without `routes`, none about routes.
    std::optional<Finding> Judge(const Camera& camera, const RouteLookup* routes) const;
    std::vector<Finding> SharedNetworks() const;

    std::vector<Camera> cameras_;
    std::vector<Adapter> adapters_;
};
