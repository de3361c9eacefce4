#pragma once

#include "netcheck/InterfaceSettings.h"

#include <string>

// The machine's nftables ruleset, which iptables-nft writes too, as `nft -j list ruleset`
// prints it, read through Debian's libnftables. The kernel lets only root (CAP_NET_ADMIN)
// list it; otherwise the reading is missing and says so.
class FirewallReader {
public:
    static Reading<std::string> Ruleset();

    // The ports the kernel hands a socket that binds to none (ip_local_port_range), where a
    // stream's receiver and a discovery's answers arrive; Linux's own default when unreadable.
    static std::pair<uint16_t, uint16_t> LocalPorts();
};
