#pragma once

#include <string>
#include <vector>

// Memory: the resident size after start-up of the main window against the bare frame,
// each started in a process of its own (this program, run again with --resident).
class MemoryBench {
public:
    MemoryBench(int rounds, std::string program) : rounds_(rounds), program_(std::move(program)) {}
    std::vector<std::string> Run() const;

    // In the child: builds the main window (or the bare frame), shows it until the first
    // idle event and answers the resident size in kB.
    static long ResidentAfterStartUp(bool mainWindow);

private:
    double ChildResident(const char* which) const;

    int rounds_;
    std::string program_;
};
