#pragma once

#include "bench/Measure.h"

#include <nlohmann/json.hpp>

// Start-up: the main window built on a simulated system, shown until the first idle event
// (the operation) and then painted (settled), against the bare frame with the same widgets
// and the same rows from ready-made texts, in the same process, in alternation.
class StartupBench {
public:
    // Main window first, bare frame second. Throws when the bare frame's rows would differ
    // from the main window's.
    static Measure::TimingMedians Compare(const nlohmann::ordered_json& document, int rounds);
};
