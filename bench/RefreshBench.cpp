#include "bench/RefreshBench.h"

#include "bench/BenchSystem.h"
#include "bench/GuiSession.h"
#include "bench/ReplayComparison.h"

#include "app/MainFrame.h"

namespace {
const int kAdapters = 8;
const int kDevices = 256;
}  // namespace

std::vector<std::string> RefreshBench::Run() const
{
    const BenchSystem system(BenchSystem::Synthetic(kAdapters, kDevices));
    system.MakeCurrent();
    MainFrame* frame = GuiSession::NewMainFrame();
    GuiSession::ShowUntilIdle(*frame);
    // Recorded after start-up: a refresh of devices the window already knows, as F5 does.
    const ReplayComparison comparison(system, [frame] { frame->RefreshConnectedDevices(); });
    const Measure::Medians m = comparison.Run(rounds_);
    comparison.PrintProfile("device refresh");
    GuiSession::Dispose(frame);

    const TraceReplayer& calls = comparison.replayer();
    const double perDevice = static_cast<double>(calls.callCount()) / kDevices;
    return {
        wxString::Format("device refresh: RefreshConnectedDevices / its library calls replayed = %.2f (medians %.2f ms "
                         "/ %.2f ms, %d rounds; %d devices behind %d adapters)",
                         m.ratio, m.first * 1e3, m.second * 1e3, rounds_, kDevices, kAdapters)
            .utf8_string(),
        wxString::Format("device refresh: library calls per device = %.2f (%zu calls: %zu device-manager, %zu "
                         "transport-layer)",
                         perDevice, calls.callCount(), calls.CallsOf("DMR_"), calls.CallsOf("TLIQV_"))
            .utf8_string(),
    };
}
