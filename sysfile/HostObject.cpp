#include "sysfile/HostObject.h"

#include "sysfile/SystemDocument.h"

#include <algorithm>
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

HostObject HostObject::From(const nlohmann::ordered_json& system)
{
    HostObject host;
    const auto object = system.find("host");
    if (object == system.end() || !object->is_object())
        return host;
    if (const auto adapters = object->find("adapters"); adapters != object->end() && adapters->is_boolean())
        host.adapters = adapters->get<bool>();
    const auto discovery = object->find("discovery");
    if (discovery == object->end() || !discovery->is_object())
        return host;
    if (const auto names = discovery->find("interfaces"); names != discovery->end()) {
        host.discoveryListed = names->is_array();
        if (host.discoveryListed)
            host.discoveryInterfaces = NamesOnce(*names);
        host.discoverEveryUpInterface = *names == SystemDocument::kEveryUpInterface;
    }
    if (const auto timeout = discovery->find("timeoutMs"); timeout != discovery->end() && timeout->is_number()) {
        const double ms = std::clamp(timeout->get<double>(), 1.0, static_cast<double>(kMaxTimeoutMs));
        host.discoveryTimeout = std::chrono::milliseconds(static_cast<int>(ms));
    }
    return host;
}
