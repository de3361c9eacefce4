/*
 * Times an operation of a window against a replay of the library calls that operation made during
 * one recorded run. The constructor records a single run of the operation through the system and
 * keeps the replayer built from that trace. Run then alternates timed operations with timed
 * replays, and fails only after all rounds if any replayed call answered differently. PrintProfile
 * repeats the replay's call-by-call timing to give a cost per function.
 */
#include "bench/ReplayComparison.h"

#include "bench/BenchSystem.h"
#include "bench/GuiSession.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

ReplayComparison::ReplayComparison(const BenchSystem& system, wxFrame& frame, std::function<void()> operation)
    : frame_(frame), operation_(std::move(operation)), replayer_(system.Record([this] {
          operation_();
          GuiSession::RunUntilIdle();
      }))
{
}

Measure::TimingMedians ReplayComparison::Run(int rounds) const
{
    size_t mismatches = 0;
    // The first field is the operation alone; the second adds draining events and painting, so
    // settled time is always at least the operation time.
    const auto operation = [this] {
        const double seconds = Measure::Seconds(operation_);
        const double settling = Measure::Seconds([this] {
            GuiSession::RunUntilIdle();
            GuiSession::Paint(frame_);
        });
        return Measure::Timing{seconds, seconds + settling};
    };
    // Mismatches add up over every round, so the throw below reports the total across all replays.
    const auto replay = [this, &mismatches] {
        const double seconds = Measure::Seconds([&] { mismatches += replayer_.Run(); });
        return Measure::Timing{seconds, seconds};
    };
    const Measure::TimingMedians medians = Measure::Interleaved(rounds, operation, replay);
    if (mismatches)
        throw std::runtime_error(std::to_string(mismatches) + " replayed calls answered otherwise than traced");
    return medians;
}

// Single calls are short and the machine noisy: each function's time is the median of
// several replays.
void ReplayComparison::PrintProfile(const std::string& title) const
{
    const int kRuns = 5;
    std::map<std::string, std::vector<double>> seconds;
    std::map<std::string, size_t> calls;
    // Each pass times every step once; the call count per function is the same in every pass, so
    // overwriting it is harmless.
    for (int run = 0; run < kRuns; ++run) {
        for (const auto& [function, cost] : replayer_.Profile()) {
            seconds[function].push_back(cost.seconds);
            calls[function] = cost.calls;
        }
    }
    std::fprintf(stderr, "%s, library calls replayed (medians of %d replays):\n", title.c_str(), kRuns);
    for (const auto& [function, times] : seconds) {
        const double median = Measure::Median(times);
        // For example, a median of 0.002 s over 400 calls prints 2.000 ms and 5.00 us/call.
        std::fprintf(stderr, "  %-28s %6zu calls %9.3f ms %8.2f us/call\n", function.c_str(), calls[function],
                     median * 1e3, median * 1e6 / static_cast<double>(calls[function]));
    }
}
