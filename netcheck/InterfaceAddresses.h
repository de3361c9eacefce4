#pragma once

#include "netcheck/Ipv4Network.h"

#include <string>
#include <vector>

struct ifaddrs;

// The machine's network interfaces with their IPv4 networks, as getifaddrs() tells them.
class InterfaceAddresses {
public:
    struct Interface {
        std::string name;
        bool up = false;
        bool loopback = false;
        std::vector<Ipv4Network> networks;  // the interface's own addresses with their prefixes
    };

    // Every interface now, in the order getifaddrs() first names them; empty when it fails.
    static std::vector<Interface> List();
    // The interfaces of a getifaddrs() list (a made-up one in tests).
    static std::vector<Interface> From(const ifaddrs* list);
};
