#pragma once

#include "netcheck/Ipv4Network.h"
#include "netcheck/RouteLookup.h"

#include <cstdint>
#include <string>
#include <vector>

// Whether the cameras that answered discovery can also be reached: a camera outside every
// IPv4 network of the interface it answered through, a camera the kernel's route reaches
// through another interface, two interfaces that are up sharing an IPv4 network. Each
// finding is one line of text for the log, naming the camera's serial number, its address
// and the interface's address with its prefix. A camera gets one finding at most (outside
// its network before a wrong route), and one without a known address none.
class CameraAddressCheck {
public:
    struct Camera {
        std::string serial;
        std::string mac;  // "00:11:1c:f0:12:34"
        uint32_t ip = 0;  // host byte order; 0 when unknown
        uint32_t subnetMask = 0;
        std::vector<std::string> interfaces;  // the names of those it answered through
    };
    // The machine's interface behind an adapter row.
    struct Adapter {
        std::string interface;
        bool up = false;
        std::vector<Ipv4Network> networks;
    };
    enum class Kind { OutsideNetwork, RoutedElsewhere, SharedNetwork };
    struct Finding {
        Kind kind;
        std::string interface;  // the camera's (for a shared network: the first of the two)
        std::string text;
    };

    CameraAddressCheck(std::vector<Camera> cameras, std::vector<Adapter> adapters);

    std::vector<Finding> Run(const RouteLookup& routes) const;

    // The cameras that answered through `interface` from outside all its networks.
    std::vector<Camera> OutsideCameras(const std::string& interface) const;
    // The adapter of an interface, or null.
    const Adapter* FindAdapter(const std::string& interface) const;
    // The addresses of all cameras, which no other camera should be given.
    std::vector<uint32_t> CameraAddresses() const;

private:
    bool Outside(const Camera& camera, const Adapter& adapter) const;
    std::vector<Finding> CameraFindings(const RouteLookup& routes) const;
    std::vector<Finding> SharedNetworks() const;

    std::vector<Camera> cameras_;
    std::vector<Adapter> adapters_;
};
