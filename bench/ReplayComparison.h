#pragma once

#include "bench/Measure.h"
#include "bench/TraceReplayer.h"

#include <functional>
#include <string>

class BenchSystem;
class wxFrame;

// An operation of the main window timed against the library calls it makes: the calls of
// one run are recorded from the trace and replayed straight into the stand-in libraries.
// The replay checks every result against the trace, so it measures the same work. The
// operation is timed alone and up to a settled screen: the event loop run until idle and
// the window's list and log painted.
class ReplayComparison {
public:
    ReplayComparison(const BenchSystem& system, wxFrame& frame, std::function<void()> operation);

    const TraceReplayer& replayer() const { return replayer_; }
    // Medians of the operation (first) and of its replayed calls (second). Throws when a
    // replayed call answered otherwise than traced.
    Measure::TimingMedians Run(int rounds) const;
    // The replayed calls' cost by function, on standard error.
    void PrintProfile(const std::string& title) const;

private:
    wxFrame& frame_;
    std::function<void()> operation_;
    TraceReplayer replayer_;
};
