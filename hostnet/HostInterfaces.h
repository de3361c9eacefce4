#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ifaddrs;

// One network interface of the machine, as getifaddrs() tells it.
struct HostInterface {
    struct Ipv4 {
        uint32_t address = 0;  // host byte order
        uint32_t netmask = 0;
        uint32_t broadcast = 0;  // only when hasBroadcast: a broadcast interface with one set
        bool hasBroadcast = false;
    };

    std::string name;
    unsigned index = 0;  // the kernel's interface index
    unsigned flags = 0;  // IFF_* of the interface
    std::vector<uint8_t> hardwareAddress;
    std::vector<Ipv4> ipv4;
    std::vector<std::string> ipv6;  // as texts
    std::string guid;               // InterfaceGuid::Derive

    bool up() const;
    bool loopback() const;
    bool broadcast() const;

    // What the adapter list shows: "eth0 (192.0.2.2, fd00::2)", or just the name when the
    // interface has no address. A name that is not UTF-8 (Linux allows any bytes but a few)
    // is shown escaped.
    std::string displayName() const;

    static std::string AddressText(uint32_t address);
};

// The machine's network interfaces for the host mode of the stand-in libraries: every
// interface getifaddrs() knows, up or down, in the order of their interface index (lo
// first, as `ip link` lists them), each with its addresses and its GUID. Both libraries
// take the list from here, so that they give an interface the same GUID.
class HostInterfaces {
public:
    // The interfaces now; empty when getifaddrs() fails.
    static std::vector<HostInterface> List();
    // The interfaces of a getifaddrs() list (a made-up one in tests).
    static std::vector<HostInterface> From(const ifaddrs* list);
};
