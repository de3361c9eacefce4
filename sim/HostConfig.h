#pragma once

#include "hostnet/HostInterfaces.h"
#include "sysfile/HostObject.h"

#include <nlohmann/json.hpp>

#include <vector>

// The host object of the simulated system file (sysfile/HostObject) with what the stand-in
// libraries make of it on this machine.
struct HostConfig : HostObject {
    static HostConfig From(const nlohmann::ordered_json& system) { return HostConfig{HostObject::From(system)}; }

    // Of the machine's interfaces `all`, those to discover cameras through, in the list's
    // order for a list.
    std::vector<HostInterface> DiscoveryThrough(const std::vector<HostInterface>& all) const;
};
