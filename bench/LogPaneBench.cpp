#include "bench/LogPaneBench.h"

#include "bench/BenchSystem.h"
#include "bench/GuiSession.h"
#include "bench/Measure.h"

#include "app/LogStyle.h"
#include "app/MainFrame.h"

namespace {

const int kLines = 20000;
const int kBlock = 1000;

// Lines like the warnings of a refresh, in the error and normal styles by turns, so that
// every append also starts a new style run.
void AppendLine(MainFrame& frame, int number)
{
    const wxString text = wxString::Format(
        "Warning: The filter driver for adapter Bench GigE Vision Port #%d is disabled. The following devices won't "
        "run with optimal performance: BX%06d.\n",
        number % 64, number);
    frame.AppendToLog(text, number % 2 ? LogStyle::Error() : LogStyle::Normal());
}

// The block of lines from `first`: the appends alone, and up to the pane painted.
Measure::Timing AppendBlock(MainFrame& frame, int first)
{
    const double operation = Measure::Seconds([&] {
        for (int number = first; number < first + kBlock; ++number)
            AppendLine(frame, number);
    });
    const double settling = Measure::Seconds([&] {
        GuiSession::RunUntilIdle();
        GuiSession::Paint(frame);
    });
    return {operation, operation + settling};
}

wxTextCtrl& LogOf(MainFrame& frame)
{
    return *wxStaticCast(frame.FindWindow("text"), wxTextCtrl);
}

}  // namespace

std::vector<std::string> LogPaneBench::Run() const
{
    const BenchSystem demo(BenchSystem::Demo());
    demo.MakeCurrent();
    MainFrame* full = GuiSession::NewMainFrame();
    GuiSession::ShowUntilIdle(*full);
    for (int first = 0; first < kLines - kBlock; first += kBlock)
        AppendBlock(*full, first);
    full->Hide();
    const long kept = LogOf(*full).GetLastPosition();
    // Only the measured window is on screen, so that neither hides the other's painting.
    const auto last = [&] {
        GuiSession::ShowUntilIdle(*full);
        GuiSession::Paint(*full);
        const Measure::Timing timing = AppendBlock(*full, kLines - kBlock);
        LogOf(*full).Remove(kept, LogOf(*full).GetLastPosition());
        full->Hide();
        GuiSession::RunUntilIdle();
        return timing;
    };
    const auto fresh = [] {
        MainFrame* frame = GuiSession::NewMainFrame();
        GuiSession::ShowUntilIdle(*frame);
        GuiSession::Paint(*frame);
        const Measure::Timing timing = AppendBlock(*frame, 0);
        GuiSession::Dispose(frame);
        GuiSession::RunUntilIdle();
        return timing;
    };
    const Measure::TimingMedians m = Measure::Interleaved(rounds_, last, fresh);
    GuiSession::Dispose(full);
    return {wxString::Format("log pane, last 1,000 of 20,000 / a fresh pane's first 1,000, in alternation: %.2f "
                             "(medians %.1f ms / %.1f ms, appended and painted; the appends alone %.2f, %.1f ms / "
                             "%.1f ms; %d rounds)",
                             m.settled.ratio, m.settled.first * 1e3, m.settled.second * 1e3, m.operation.ratio,
                             m.operation.first * 1e3, m.operation.second * 1e3, rounds_)
                .utf8_string()};
}
