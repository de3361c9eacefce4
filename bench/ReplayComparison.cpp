#include "ReplayComparison.h"

#include "BenchSystem.h"
#include "GuiSession.h"

#include <cstdio>
#include <stdexcept>

ReplayComparison::ReplayComparison(const BenchSystem& system, std::function<void()> operation)
    : operation_(std::move(operation)), replayer_(system.Record(operation_))
{
}

Measure::Medians ReplayComparison::Run(int rounds) const
{
    size_t mismatches = 0;
    const auto operation = [this] {
        const double seconds = Measure::Seconds(operation_);
        // The redrawing the operation asked for is done before the next round, uncounted.
        GuiSession::RunUntilIdle();
        return seconds;
    };
    const auto replay = [this, &mismatches] { return Measure::Seconds([&] { mismatches += replayer_.Run(); }); };
    const Measure::Medians medians = Measure::Interleaved(rounds, operation, replay);
    if (mismatches)
        throw std::runtime_error(std::to_string(mismatches) + " replayed calls answered otherwise than traced");
    return medians;
}

void ReplayComparison::PrintProfile(const std::string& title) const
{
    std::fprintf(stderr, "%s, library calls replayed once:\n", title.c_str());
    for (const auto& [function, cost] : replayer_.Profile()) {
        std::fprintf(stderr, "  %-28s %6zu calls %9.3f ms %8.2f us/call\n", function.c_str(), cost.calls,
                     cost.seconds * 1e3, cost.seconds * 1e6 / static_cast<double>(cost.calls));
    }
}
