#pragma once

#include "bench/MemoryBench.h"

#include <string>
#include <vector>

// Start-up, refresh and memory at 1, 256 and 1024 devices behind 1, 8 and 64 adapters:
// one line per size, then the figures of the targets taken from the table.
class ScaleBench {
public:
    ScaleBench(int rounds, MemoryBench memory) : rounds_(rounds), memory_(std::move(memory)) {}
    std::vector<std::string> Run() const;

private:
    struct Size {
        int adapters;
        int devices;
    };
    struct Figures {
        Size size;
        Measure::TimingMedians startUp;
        Measure::TimingMedians refresh;
        Measure::Medians memory;
    };

    Figures MeasureSize(Size size) const;
    std::string TableLine(const Figures& figures) const;
    std::vector<std::string> TargetLines(const std::vector<Figures>& table) const;

    int rounds_;
    MemoryBench memory_;
};
