#pragma once

#include "netcheck/AdapterChecks.h"

#include <string>
#include <vector>

// What a setup-hint page shows under its text in host mode: the page's check, measured on
// each of the machine's adapters.
struct HintCheckLine {
    std::string text;
    bool failing = false;  // warns or fails: shown in red, with its fix
};

class HintCheckLines {
public:
    // One line per adapter: "eth0: MTU 1500 (device maximum 9216): warn; recommended 9000:
    // sudo ip link set dev eth0 mtu 9000". When the check does not apply to any adapter, a
    // single line says so; without adapters (the simulated ones) there is no line at all.
    static std::vector<HintCheckLine> For(const std::string& checkId,
                                          const std::vector<AdapterChecks::Adapter>& adapters);
};
