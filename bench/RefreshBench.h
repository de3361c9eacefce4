#pragma once

#include "bench/Measure.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The device refresh (as F5 does it, of devices the window already knows after start-up)
// against its library calls replayed.
class RefreshBench {
public:
    struct Result {
        // The refresh first, its replayed calls second.
        Measure::TimingMedians times;
        size_t calls = 0;
        size_t deviceManagerCalls = 0;
        size_t transportLayerCalls = 0;
    };

    // With `profile`, the replayed calls' cost by function goes to standard error.
    static Result Run(const nlohmann::ordered_json& document, int rounds, bool profile);
    // The lines of the refresh with 256 devices behind 8 adapters.
    static std::vector<std::string> Lines(const Result& result, int adapters, int devices, int rounds);
};
