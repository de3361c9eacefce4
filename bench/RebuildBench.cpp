/*
 * Times the main window's binding-list rebuild on a synthetic system of 64 adapters and 128
 * devices against a replay of the library calls it makes, and reports the figures per row.
 */
#include "bench/RebuildBench.h"

#include "bench/BenchSystem.h"
#include "bench/GuiSession.h"
#include "bench/ReplayComparison.h"

#include "app/MainFrame.h"

namespace {
const int kBindings = 64;
// Two devices per adapter, so that every row names devices and the disabled ones warn.
const int kDevices = 2 * kBindings;
}  // namespace

std::vector<std::string> RebuildBench::Run() const
{
    const BenchSystem system(BenchSystem::Synthetic(kBindings, kDevices));
    system.MakeCurrent();
    MainFrame* frame = GuiSession::NewMainFrame();
    // The window is shown and settled before timing, so the rounds measure rebuilds and not the
    // first layout.
    GuiSession::ShowUntilIdle(*frame);
    const ReplayComparison comparison(system, *frame, [frame] { frame->RebuildBindingList(); });
    const Measure::TimingMedians m = comparison.Run(rounds_);
    comparison.PrintProfile("adapter list");
    GuiSession::Dispose(frame);

    const TraceReplayer& calls = comparison.replayer();
    // Totals are divided by the 64 rows: a 6.4 ms median gives 100 us per row.
    return {wxString::Format("adapter list with paint, RebuildBindingList / its library calls replayed: %.2f "
                             "(medians per row %.0f us / %.0f us; the operation alone %.0f us, ratio %.2f; %d rounds; "
                             "%d bindings, %.1f library calls per row)",
                             m.settled.ratio, m.settled.first * 1e6 / kBindings, m.settled.second * 1e6 / kBindings,
                             m.operation.first * 1e6 / kBindings, m.operation.ratio, rounds_, kBindings,
                             static_cast<double>(calls.callCount()) / kBindings)
                .utf8_string()};
}
