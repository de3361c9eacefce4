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
    // Whether a camera can answer through it: it is up with an IPv4 address and is no
    // loopback (nothing but a camera in software sits behind that, and it has no setting
    // to tune).
    static bool CarriesCameras(const Entry& entry) { return entry.ipv4 && !entry.loopback; }
    // The names of those that carry cameras: what kestrine-check and the window check
    // whether or not a camera answered.
    static std::vector<std::string> CameraCarriers();
    // The names of those that are up, loopback left out: the interfaces the loss account and
    // the metrics look at by default.
    static std::vector<std::string> UpExceptLoopback();
    // The names of those that are up with an IPv4 address, loopback included: what host
    // mode discovers cameras through.
    static std::vector<std::string> UpWithIpv4();
};
