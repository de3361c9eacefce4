/*
 * Proposes and vets the IPv4 address and MAC address used to give a camera an address by FORCEIP.
 * Propose walks the adapter's network from just after the adapter's own address, wrapping round,
 * and returns the first address AddressRefusal lets pass. Refusal checks the typed MAC, then the
 * typed address, and returns the first reason found as a sentence. AddressRefusal holds the
 * address rules both share, tested in a fixed order so the first failing rule gives the reason.
 */
#include "netcheck/AddressProposal.h"

#include "netcheck/ForceIpSender.h"

#include <algorithm>

namespace {

std::string NetworkText(const Ipv4Network& network)
{
    // Rebuilt from the network address, so the text names the network rather than the adapter's
    // own address.
    return Ipv4Network{network.network(), network.prefix}.text();
}

std::string NetworksText(const std::vector<Ipv4Network>& networks)
{
    std::string text;
    for (const auto& network : networks)
        text += (text.empty() ? "" : ", ") + NetworkText(network);
    return text;
}

// Why `address` is the own or the broadcast address of `network`; none when it is neither.
std::optional<std::string> EdgeOf(uint32_t address, const Ipv4Network& network)
{
    // /31 and /32 networks are not checked for a network or broadcast address, so nothing is
    // refused here for them.
    if (network.prefix > 30 || (address != network.network() && address != network.broadcast()))
        return std::nullopt;
    return Ipv4Network::AddressText(address) + " is the " +
           (address == network.network() ? "network's own" : "broadcast") + " address of " + NetworkText(network) + ".";
}

}  // namespace

std::optional<uint32_t> AddressProposal::Propose(const Ipv4Network& adapter, const std::vector<uint32_t>& taken)
{
    if (adapter.prefix > 30)
        return std::nullopt;
    // A /24 mask is 0xFFFFFF00, and its complement plus one gives 256 addresses.
    const uint32_t size = ~adapter.mask() + 1;  // at least 4
    const uint32_t start = adapter.address - adapter.network();
    // Only taken addresses, the adapter's, and the network's two can come before a free one.
    const uint32_t tries = static_cast<uint32_t>(std::min<uint64_t>(size, taken.size() + 4));
    for (uint32_t step = 1; step <= tries; ++step) {
        // The modulo wraps past the end to the network's start: from offset 254 in a /24, step 2
        // tries offset 0.
        const uint32_t candidate = adapter.network() + (start + step) % size;
        // No prefix is passed, so only the adapter's own network's edges apply.
        if (!AddressRefusal(candidate, std::nullopt, {adapter}, taken))
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> AddressProposal::Refusal(const Assignment& assignment,
                                                    const std::vector<Ipv4Network>& adapter,
                                                    const std::vector<uint32_t>& taken)
{
    if (auto refusal = MacRefusal(assignment.mac))
        return refusal;
    const auto address = Ipv4Network::ParseAddress(assignment.address);
    if (!address)
        return "\"" + assignment.address + "\" is no IPv4 address (four numbers from 0 to 255 with dots between them).";
    return AddressRefusal(*address, assignment.prefix, adapter, taken);
}

std::optional<std::string> AddressProposal::MacRefusal(const std::string& text)
{
    const auto mac = ForceIpSender::ParseMac(text);
    // An empty text is reported as unknown rather than as malformed.
    if (text.empty())
        return std::string("the camera's MAC address is unknown.");
    if (!mac)
        return "'" + text + "' is no MAC address (such as 00:11:1c:f0:12:34).";
    const std::string shown = ForceIpSender::MacText(*mac);
    // All-zero and all-ones are tested before the multicast bit. The broadcast address also has
    // that bit set but needs its own reason.
    if (std::all_of(mac->begin(), mac->end(), [](uint8_t byte) { return byte == 0; }))
        return shown + " is no camera's own MAC address, so FORCEIP cannot name the camera.";
    if (std::all_of(mac->begin(), mac->end(), [](uint8_t byte) { return byte == 0xFF; }))
        return shown + " is the broadcast MAC address: every camera that hears it would take the address.";
    // The lowest bit of the first byte marks a group address, so 01:00:5e:00:00:01 is refused
    // here.
    if ((*mac)[0] & 0x01)
        return shown + " is a multicast MAC address, which no camera has.";
    return std::nullopt;
}

std::optional<std::string> AddressProposal::AddressRefusal(uint32_t address, std::optional<unsigned> prefix,
                                                           const std::vector<Ipv4Network>& adapter,
                                                           const std::vector<uint32_t>& taken)
{
    const std::string text = Ipv4Network::AddressText(address);
    const uint32_t first = address >> 24;
    if (address == 0 || first == 127 || first >= 224)
        return text + " is no address a camera can have.";
    // Only a prefix given as 0 is refused here; no prefix at all passes.
    if (prefix == 0u)
        return text + "/0 gives the camera no network: the prefix must be 1 or more.";
    if (adapter.empty())
        return "The adapter has no IPv4 address: give it one in the camera's network first.";
    const auto holder = std::find_if(adapter.begin(), adapter.end(),
                                     [address](const Ipv4Network& network) { return network.contains(address); });
    // The address must lie in one of the adapter's networks. The first network holding it is the
    // one whose edges are checked.
    if (holder == adapter.end())
        return text + " is outside the adapter's network" + (adapter.size() > 1 ? "s " : " ") + NetworksText(adapter) +
               ".";
    if (auto edge = EdgeOf(address, *holder))
        return edge;
    if (auto edge = prefix ? EdgeOf(address, Ipv4Network{address, *prefix}) : std::nullopt)
        return edge;
    if (std::any_of(adapter.begin(), adapter.end(), [address](const Ipv4Network& own) { return own.address == address; }))
        return text + " is the adapter's own address.";
    // The adapter's own addresses are checked before other cameras', so that reason wins when both
    // hold.
    if (std::find(taken.begin(), taken.end(), address) != taken.end())
        return text + " is already used by another camera.";
    return std::nullopt;
}
