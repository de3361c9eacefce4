#include "bench/LogPaneBench.h"

#include "bench/BenchSystem.h"
#include "bench/GuiSession.h"
#include "bench/Measure.h"

#include "app/LogStyle.h"
#include "app/MainFrame.h"

#include <cstdio>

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

}  // namespace

std::vector<double> LogPaneBench::FillOnePane() const
{
    MainFrame* frame = GuiSession::NewMainFrame();
    GuiSession::ShowUntilIdle(*frame);
    std::vector<double> blocks;
    for (int first = 0; first < kLines; first += kBlock) {
        // Each block includes the pane's layout and drawing up to the next idle moment.
        blocks.push_back(Measure::Seconds([&] {
            for (int number = first; number < first + kBlock; ++number)
                AppendLine(*frame, number);
            GuiSession::RunUntilIdle();
        }));
    }
    GuiSession::Dispose(frame);
    return blocks;
}

std::vector<std::string> LogPaneBench::Run() const
{
    const BenchSystem demo(BenchSystem::Demo());
    demo.MakeCurrent();
    std::vector<double> firsts;
    std::vector<double> seconds;
    std::vector<double> lasts;
    std::vector<double> ratios;
    for (int round = 0; round < rounds_; ++round) {
        const std::vector<double> blocks = FillOnePane();
        std::fprintf(stderr, "log pane, round %d, ms per block of %d lines:", round + 1, kBlock);
        for (double seconds : blocks)
            std::fprintf(stderr, " %.1f", seconds * 1e3);
        std::fprintf(stderr, "\n");
        firsts.push_back(blocks.front());
        seconds.push_back(blocks[1]);
        lasts.push_back(blocks.back());
        ratios.push_back(blocks.back() / blocks.front());
    }
    // The second block is shown too, so that a first block out of line with the rest shows.
    return {wxString::Format("log pane: last 1,000 / first 1,000 of 20,000 appended lines = %.2f (last %.1f ms, first "
                             "%.1f ms, second %.1f ms; medians of %d panes)",
                             Measure::Median(ratios), Measure::Median(lasts) * 1e3, Measure::Median(firsts) * 1e3,
                             Measure::Median(seconds) * 1e3, rounds_)
                .utf8_string()};
}
