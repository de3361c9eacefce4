#pragma once

#include "bench/Measure.h"
#include "bench/TraceReplayer.h"

#include <functional>
#include <string>

class BenchSystem;

// An operation of the main window timed against the library calls it makes: the calls of
// one run are recorded from the trace and replayed straight into the stand-in libraries.
// The replay checks every result against the trace, so it measures the same work.
class ReplayComparison {
public:
    ReplayComparison(const BenchSystem& system, std::function<void()> operation);

    const TraceReplayer& replayer() const { return replayer_; }
    // Medians of the operation (first) and of its replayed calls (second). Throws when a
    // replayed call answered otherwise than traced.
    Measure::Medians Run(int rounds) const;
    // The replayed calls' cost by function, on standard error.
    void PrintProfile(const std::string& title) const;

private:
    std::function<void()> operation_;
    TraceReplayer replayer_;
};
