#pragma once

#include "netcheck/Check.h"
#include "netcheck/InterfaceSettings.h"

#include <optional>
#include <string>

// The firewall check: whether the input-hook chains of the nftables ruleset (FirewallRules)
// let through what cameras send to this adapter, judged as two packets:
//   - a discovery or control answer: UDP from port 3956 to a port of the local range;
//   - a stream packet: UDP from any port but 3956 to a port of the local range, since the
//     receiver's port is negotiated (the range's every port is judged, so a rule for a few
//     of them cannot be told to suffice).
// The fix inserts an accept rule for each at the head of every input chain that drops (or
// may drop) it.
class FirewallVerdict {
public:
    static Check Of(const InterfaceSettings& settings);

    // A name as a quoted nftables string (iifname "eth0"), or none where nftables has no way
    // to write it.
    static std::optional<std::string> NftString(const std::string& name);
};
