// The benchmarks of the main window. Prints one ratio per line on standard output, each
// measured side by side in this run; the details behind them go to standard error.
//
//   kestrine_bench                    all benchmarks
//   kestrine_bench --resident main    (child of the memory benchmark) resident size in kB
//   kestrine_bench --resident bare
#include "bench/GuiSession.h"
#include "bench/LogPaneBench.h"
#include "bench/MemoryBench.h"
#include "bench/RebuildBench.h"
#include "bench/RefreshBench.h"
#include "bench/StartupBench.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include <unistd.h>

namespace {

// Rounds per figure: enough for a stable median on a shared machine, few enough that the
// whole run takes a minute or two.
const int kRounds = 31;
const int kLogPanes = 5;
const int kProcesses = 7;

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

}  // namespace

int main(int argc, char** argv)
{
    GuiSession gui(argc, argv);
    if (!gui.started()) {
        std::fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        return 1;
    }
    try {
        if (argc == 3 && std::strcmp(argv[1], "--resident") == 0) {
            std::cout << MemoryBench::ResidentAfterStartUp(std::strcmp(argv[2], "main") == 0) << std::endl;
            return 0;
        }
        Print(StartupBench(kRounds).Run());
        Print(RefreshBench(kRounds).Run());
        Print(RebuildBench(kRounds).Run());
        Print(LogPaneBench(kLogPanes).Run());
        Print(MemoryBench(kProcesses, ThisProgram()).Run());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
