#include "sim/HostConfig.h"

#include <algorithm>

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
    if (const auto names = discovery->find("interfaces"); names != discovery->end() && names->is_array()) {
        for (const auto& name : *names) {
            if (name.is_string() && std::find(config.discoveryInterfaces.begin(), config.discoveryInterfaces.end(),
                                              name.get<std::string>()) == config.discoveryInterfaces.end())
                config.discoveryInterfaces.push_back(name.get<std::string>());
        }
    }
    if (const auto timeout = discovery->find("timeoutMs"); timeout != discovery->end() && timeout->is_number()) {
        const double ms = std::clamp(timeout->get<double>(), 1.0, static_cast<double>(kMaxTimeoutMs));
        config.discoveryTimeout = std::chrono::milliseconds(static_cast<int>(ms));
    }
    return config;
}
