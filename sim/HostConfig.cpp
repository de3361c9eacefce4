/*
 * Chooses the host interfaces to discover cameras through: either every interface that is up and
 * has an IPv4 address, or those named in discoveryInterfaces, in that list's order.
 */
#include "sim/HostConfig.h"

#include <algorithm>
#include <unordered_map>

std::vector<HostInterface> HostConfig::DiscoveryThrough(const std::vector<HostInterface>& all) const
{
    std::vector<HostInterface> chosen;
    if (discoverEveryUpInterface) {
        std::copy_if(all.begin(), all.end(), std::back_inserter(chosen),
                     [](const HostInterface& host) { return host.up() && !host.ipv4.empty(); });
        return chosen;
    }
    // A listed name that no interface has is skipped; a name listed twice yields its interface
    // twice.
    std::unordered_map<std::string, const HostInterface*> byName;
    for (const HostInterface& host : all)
        byName.emplace(host.name, &host);
    for (const std::string& name : discoveryInterfaces) {
        if (const auto found = byName.find(name); found != byName.end())
            chosen.push_back(*found->second);
    }
    return chosen;
}
