// The benchmarks of the main window. Prints one ratio per line on standard output, each
// measured side by side in this run; the details behind them go to standard error.
//
//   kestrine_bench                          all benchmarks
//   kestrine_bench --resident main          (child of the memory benchmark) resident size in kB
//   kestrine_bench --resident bare ROWS     the same for the bare frame showing the rows in ROWS
#include "bench/BenchSystem.h"
#include "bench/BindingInfoBench.h"
#include "bench/GuiSession.h"
#include "bench/LogPaneBench.h"
#include "bench/MemoryBench.h"
#include "bench/RebuildBench.h"
#include "bench/RefreshBench.h"
#include "bench/ScaleBench.h"
#include "bench/StartupBench.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include <unistd.h>

#include <wx/string.h>

namespace {

// Rounds per figure: enough for a stable median on a shared machine, few enough that the
// whole run takes a few minutes.
const int kRounds = 31;
const int kScaleRounds = 11;
const int kLogRounds = 9;
const int kProcesses = 5;

std::string ThisProgram()
{
    char path[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

void Print(const std::vector<std::string>& lines)
{
    for (const auto& line : lines)
        std::cout << line << std::endl;
}

std::string StartupDemoLine()
{
    const Measure::TimingMedians m = StartupBench::Compare(BenchSystem::Demo(), kRounds);
    return wxString::Format("start-up, main / bare frame, demo system: %.2f (medians %.1f ms / %.1f ms, shown and "
                            "painted; the operation alone %.2f, %.1f ms / %.1f ms; %d rounds)",
                            m.settled.ratio, m.settled.first * 1e3, m.settled.second * 1e3, m.operation.ratio,
                            m.operation.first * 1e3, m.operation.second * 1e3, kRounds)
        .utf8_string();
}

}  // namespace

int main(int argc, char** argv)
{
    GuiSession gui(argc, argv);
    if (!gui.started()) {
        std::fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        return 1;
    }
    try {
        if (argc >= 3 && std::strcmp(argv[1], "--resident") == 0) {
            std::cout << MemoryBench::ResidentAfterStartUp(argc == 4 ? argv[3] : "") << std::endl;
            return 0;
        }
        const MemoryBench memory(kProcesses, ThisProgram());
        Print({StartupDemoLine()});
        Print(ScaleBench(kScaleRounds, memory).Run());
        const auto document = BenchSystem::Synthetic(8, 256);
        Print(RefreshBench::Lines(RefreshBench::Run(document, kRounds, true), 8, 256, kRounds));
        Print(RebuildBench(kRounds).Run());
        Print(BindingInfoBench(kRounds).Run());
        Print(LogPaneBench(kLogRounds).Run());
        const Measure::Medians demoMemory = memory.Compare(BenchSystem::Demo());
        Print({wxString::Format("memory, main / bare frame, demo system: %.3f (medians %.0f kB / %.0f kB, %d "
                                "processes each)",
                                demoMemory.ratio, demoMemory.first, demoMemory.second, kProcesses)
                   .utf8_string()});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
