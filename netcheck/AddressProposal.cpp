#include "netcheck/AddressProposal.h"

#include <algorithm>

std::optional<uint32_t> AddressProposal::Propose(const Ipv4Network& adapter, const std::vector<uint32_t>& taken)
{
    if (adapter.prefix > 30)
        return std::nullopt;
    const uint32_t size = ~adapter.mask() + 1;  // at least 4
    const uint32_t start = adapter.address - adapter.network();
    // Only taken addresses, the adapter's, and the network's two can come before a free one.
    const uint32_t tries = static_cast<uint32_t>(std::min<uint64_t>(size, taken.size() + 4));
    for (uint32_t step = 1; step <= tries; ++step) {
        const uint32_t candidate = adapter.network() + (start + step) % size;
        if (!Refusal(Ipv4Network::AddressText(candidate), adapter, taken))
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> AddressProposal::Refusal(const std::string& text, const Ipv4Network& adapter,
                                                    const std::vector<uint32_t>& taken)
{
    const auto address = Ipv4Network::ParseAddress(text);
    const std::string network = Ipv4Network{adapter.network(), adapter.prefix}.text();
    if (!address)
        return "\"" + text + "\" is no IPv4 address (four numbers from 0 to 255 with dots between them).";
    if (!adapter.contains(*address))
        return text + " is outside the adapter's network " + network + ".";
    if (adapter.prefix <= 30 && (*address == adapter.network() || *address == adapter.broadcast()))
        return text + " is the " + (*address == adapter.network() ? "network's own" : "broadcast") +
               " address of " + network + ".";
    if (*address == adapter.address)
        return text + " is the adapter's own address.";
    if (std::find(taken.begin(), taken.end(), *address) != taken.end())
        return text + " is already used by another camera.";
    return std::nullopt;
}
