#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

// The host mode of the simulated system file, its "host" object:
//   "host": {"adapters": true, "discovery": {"interfaces": ["lo"], "timeoutMs": 300}}
// "adapters": the transport-layer library lists the machine's network interfaces as its
// bindings instead of the file's "adapters". "discovery": on each rescan the device-manager
// library looks for GigE Vision cameras through the interfaces named (only those), waiting
// timeoutMs for answers. A member of the wrong kind counts as absent (an interface name
// that is no text is skipped), so a hand-edited file never sends anything by mistake; the
// timeout is kept within 1 ms to 10 s.
struct HostConfig {
    static constexpr int kDefaultTimeoutMs = 300;
    static constexpr int kMaxTimeoutMs = 10000;

    bool adapters = false;
    std::vector<std::string> discoveryInterfaces;
    std::chrono::milliseconds discoveryTimeout{kDefaultTimeoutMs};

    static HostConfig From(const nlohmann::ordered_json& system);
};
