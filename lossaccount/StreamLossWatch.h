#pragma once

#include "lossaccount/HostCounterReader.h"
#include "lossaccount/LossAccount.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// The loss account from one refresh to the next, as the main window shows it: a line per
// camera stream that lost packets since the previous refresh, and the adapters those
// streams come in on. The first refresh only takes the counters: it has nothing to
// compare them with.
class StreamLossWatch {
public:
    struct Report {
        std::vector<std::string> lines;      // one per losing stream
        std::set<std::string> losingAdapters;  // interfaces with a losing camera stream
    };

    explicit StreamLossWatch(FilterSource filter) : reader_(std::move(filter)) {}

    Report Refresh(const std::vector<std::string>& interfaces);

private:
    HostCounterReader reader_;
    std::optional<HostCounters> previous_;
};
