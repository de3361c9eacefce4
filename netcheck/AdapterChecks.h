#pragma once

#include "netcheck/Check.h"

#include <string>
#include <vector>

// The network checks of the adapter rows that are interfaces of this machine (host mode).
// A simulated adapter names no interface here and is left out: nothing is checked for it.
class AdapterChecks {
public:
    struct Adapter {
        std::string interfaceName;
        std::vector<Check> checks;
    };

    // The checks of every adapter whose name maps to an interface, in the given order. An
    // interface that is gone by the time it is read is left out too.
    static std::vector<Adapter> Of(const std::vector<std::string>& adapterNames);

    // One log line per check that warns or fails, without a line end:
    // "Warning: adapter eth0: MTU 1500 (device maximum 9216); recommended 9000 (sudo ip link
    // set dev eth0 mtu 9000). Jumbo frames carry ...".
    static std::vector<std::string> Warnings(const Adapter& adapter);
};
