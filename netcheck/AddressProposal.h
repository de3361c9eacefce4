#pragma once

#include "netcheck/Ipv4Network.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The address a camera behind an adapter may be given, and why one may not: one rule for the
// window's dialog and for kestrine-check --force-ip, checked before anything is sent. A
// camera is named by its MAC address, which must be one camera's own (not zero, broadcast
// or multicast); its address must be inside a network of the adapter, neither that
// network's own address nor its broadcast address, not an address of the adapter and not
// one that another camera answered from (`taken`).
class AddressProposal {
public:
    // What a camera is to be given, as the user entered it.
    struct Assignment {
        std::string mac;                 // "00:11:1c:f0:12:34"
        std::string address;             // "192.0.2.50"
        std::optional<unsigned> prefix;  // none: that of the adapter's network
    };

    // The first free address after the adapter's own, counting up and wrapping round within
    // the network; none when there is none (a /31 or /32, or every address taken).
    static std::optional<uint32_t> Propose(const Ipv4Network& adapter, const std::vector<uint32_t>& taken);

    // Why the assignment cannot be sent through an adapter with the IPv4 networks
    // `adapter`, as a sentence for the user; none when it can.
    static std::optional<std::string> Refusal(const Assignment& assignment, const std::vector<Ipv4Network>& adapter,
                                              const std::vector<uint32_t>& taken);

    // Why FORCEIP cannot name a camera by this MAC address; none when it can.
    static std::optional<std::string> MacRefusal(const std::string& mac);

private:
    static std::optional<std::string> AddressRefusal(uint32_t address, std::optional<unsigned> prefix,
                                                     const std::vector<Ipv4Network>& adapter,
                                                     const std::vector<uint32_t>& taken);
};
