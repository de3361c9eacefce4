#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

// The host mode of the simulated system file, its "host" object:
//   "host": {"adapters": true, "discovery": {"interfaces": "up", "timeoutMs": 300}}
// "adapters": the transport-layer library lists the machine's network interfaces as its
// bindings instead of the file's "adapters". "discovery": on each rescan the device-manager
// library looks for GigE Vision cameras through the interfaces that are up with an IPv4
// address then ("up"), or through those a list names (only those), waiting timeoutMs for
// answers. A member of the wrong kind counts as absent (an interface name that is no text is
// skipped, an "interfaces" text other than "up" searches nothing), so a hand-edited file
// never sends anything by mistake; the timeout is kept within 1 ms to 10 s. Read alike by
// the stand-in libraries and the program's `host` word.
struct HostObject {
    static constexpr int kDefaultTimeoutMs = 300;
    static constexpr int kMaxTimeoutMs = 10000;

    bool adapters = false;
    bool discoverEveryUpInterface = false;
    bool discoveryListed = false;  // "interfaces" is a list (perhaps empty)
    std::vector<std::string> discoveryInterfaces;  // a list's names in order, each once
    std::chrono::milliseconds discoveryTimeout{kDefaultTimeoutMs};

    static HostObject From(const nlohmann::ordered_json& system);

    // Whether a rescan sends anything at all.
    bool discovers() const { return discoverEveryUpInterface || !discoveryInterfaces.empty(); }
};
