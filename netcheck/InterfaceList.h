#pragma once

#include <string>
#include <vector>

// The machine's network interfaces that are up, in interface-index order.
class InterfaceList {
public:
    struct Entry {
        std::string name;
        bool loopback = false;
        bool ipv4 = false;  // has an IPv4 address
    };

    // Empty when the list cannot be read.
    static std::vector<Entry> Up();
    // The names of those that are up, loopback left out: what kestrine-check checks by default.
    static std::vector<std::string> UpExceptLoopback();
    // The names of those that are up with an IPv4 address, loopback included: what host
    // mode discovers cameras through.
    static std::vector<std::string> UpWithIpv4();
};
