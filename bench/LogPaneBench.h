#pragma once

#include <string>
#include <vector>

// Log pane: 20,000 lines appended through AppendToLog, the cost of the last 1,000 against
// the first 1,000. A pane whose appends cost the same at any length gives 1.
class LogPaneBench {
public:
    explicit LogPaneBench(int rounds) : rounds_(rounds) {}
    std::vector<std::string> Run() const;

private:
    // The seconds of each block of lines appended to a fresh main window's pane.
    std::vector<double> FillOnePane() const;

    int rounds_;
};
