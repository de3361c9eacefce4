/*
 * Times the main window's device refresh on a given system against a replay of its library calls,
 * and counts those calls by library. Run gathers the timings and counts; Lines turns them into two
 * report lines.
 */
#include "bench/RefreshBench.h"

#include "bench/BenchSystem.h"
#include "bench/GuiSession.h"
#include "bench/ReplayComparison.h"

#include "app/MainFrame.h"

RefreshBench::Result RefreshBench::Run(const nlohmann::ordered_json& document, int rounds, bool profile)
{
    const BenchSystem system(document);
    system.MakeCurrent();
    MainFrame* frame = GuiSession::NewMainFrame();
    // Start-up layout and painting finish here, so the rounds time only refreshes.
    GuiSession::ShowUntilIdle(*frame);
    const ReplayComparison comparison(system, *frame, [frame] { frame->RefreshConnectedDevices(); });
    Result result;
    result.times = comparison.Run(rounds);
    if (profile)
        comparison.PrintProfile("device refresh");
    GuiSession::Dispose(frame);
    // The replayer belongs to the comparison, which is still alive here after the frame is gone.
    const TraceReplayer& calls = comparison.replayer();
    result.calls = calls.callCount();
    // Calls are split by the prefixes DMR_ and TLIQV_, reported as device-manager and
    // transport-layer calls.
    result.deviceManagerCalls = calls.CallsOf("DMR_");
    result.transportLayerCalls = calls.CallsOf("TLIQV_");
    return result;
}

std::vector<std::string> RefreshBench::Lines(const Result& result, int adapters, int devices, int rounds)
{
    const Measure::TimingMedians& m = result.times;
    // Calls per device divide the total by `devices`: 300 calls over 100 devices give 3.00.
    return {
        wxString::Format("device refresh with paint, RefreshConnectedDevices / its library calls replayed: %.2f "
                         "(medians %.2f ms / %.2f ms; the operation alone %.2f ms, ratio %.2f; %d rounds; %d devices "
                         "behind %d adapters)",
                         m.settled.ratio, m.settled.first * 1e3, m.settled.second * 1e3, m.operation.first * 1e3,
                         m.operation.ratio, rounds, devices, adapters)
            .utf8_string(),
        wxString::Format("device refresh, library calls per device: %.2f (%zu calls: %zu device-manager, %zu "
                         "transport-layer)",
                         static_cast<double>(result.calls) / devices, result.calls, result.deviceManagerCalls,
                         result.transportLayerCalls)
            .utf8_string(),
    };
}
