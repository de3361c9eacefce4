#include "sim/HostConfig.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// The names in order, each once. A set, not a search of what was kept: a list of many
// thousand names would otherwise cost the square of its length at every rescan.
std::vector<std::string> NamesOnce(const nlohmann::ordered_json& names)
{
    std::vector<std::string> kept;
    std::unordered_set<std::string> seen;
    for (const auto& name : names) {
        if (name.is_string() && seen.insert(name.get<std::string>()).second)
            kept.push_back(name.get<std::string>());
    }
    return kept;
}

}  // namespace

HostConfig HostConfig::From(const nlohmann::ordered_json& system)
{
    HostConfig config;
    const auto host = system.find("host");
    if (host == system.end() || !host->is_object())
        return config;
    if (const auto adapters = host->find("adapters"); adapters != host->end() && adapters->is_boolean())
        config.adapters = adapters->get<bool>();
    const auto discovery = host->find("discovery");
    if (discovery == host->end() || !discovery->is_object())
        return config;
    if (const auto names = discovery->find("interfaces"); names != discovery->end()) {
        if (names->is_array())
            config.discoveryInterfaces = NamesOnce(*names);
        config.discoverEveryUpInterface = *names == SystemDocument::kEveryUpInterface;
    }
    if (const auto timeout = discovery->find("timeoutMs"); timeout != discovery->end() && timeout->is_number()) {
        const double ms = std::clamp(timeout->get<double>(), 1.0, static_cast<double>(kMaxTimeoutMs));
        config.discoveryTimeout = std::chrono::milliseconds(static_cast<int>(ms));
    }
    return config;
}

std::vector<HostInterface> HostConfig::DiscoveryThrough(const std::vector<HostInterface>& all) const
{
    std::vector<HostInterface> chosen;
    if (discoverEveryUpInterface) {
        std::copy_if(all.begin(), all.end(), std::back_inserter(chosen),
                     [](const HostInterface& host) { return host.up() && !host.ipv4.empty(); });
        return chosen;
    }
    std::unordered_map<std::string, const HostInterface*> byName;
    for (const HostInterface& host : all)
        byName.emplace(host.name, &host);
    for (const std::string& name : discoveryInterfaces) {
        if (const auto found = byName.find(name); found != byName.end())
            chosen.push_back(*found->second);
    }
    return chosen;
}
