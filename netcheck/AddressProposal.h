#pragma once

#include "netcheck/Ipv4Network.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The address a camera behind an adapter may be given: inside the adapter's network,
// neither the network's own address nor its broadcast address, not the adapter's own and
// not one that another camera answered from (`taken`).
class AddressProposal {
public:
    // The first such address after the adapter's own, counting up and wrapping round within
    // the network; none when there is none (a /31 or /32, or every address taken).
    static std::optional<uint32_t> Propose(const Ipv4Network& adapter, const std::vector<uint32_t>& taken);

    // Why `text` cannot be given to a camera behind the adapter, as a sentence for the
    // user; none when it can.
    static std::optional<std::string> Refusal(const std::string& text, const Ipv4Network& adapter,
                                              const std::vector<uint32_t>& taken);
};
