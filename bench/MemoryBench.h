#pragma once

#include "bench/Measure.h"

#include <nlohmann/json.hpp>

#include <string>

// Memory: the resident size after start-up (shown and painted) of the main window against
// the bare frame with the same rows, each started in a process of its own (this program,
// run again with --resident), in alternation.
class MemoryBench {
public:
    MemoryBench(int processes, std::string program) : processes_(processes), program_(std::move(program)) {}
    // Main window first, bare frame second, in kB.
    Measure::Medians Compare(const nlohmann::ordered_json& document) const;
    int processes() const { return processes_; }

    // In the child: builds the main window on the current system (or the bare frame with
    // the rows in `rowsFile`), shows and paints it, and answers the resident size in kB.
    static long ResidentAfterStartUp(const std::string& rowsFile);

private:
    double ChildResident(const std::string& arguments) const;

    int processes_;
    std::string program_;
};
