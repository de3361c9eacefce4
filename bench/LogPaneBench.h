#pragma once

#include <string>
#include <vector>

// Log pane: 1,000 lines appended through AppendToLog to a pane that holds 19,000 already
// (the last 1,000 of 20,000) against 1,000 appended to a fresh main window's pane, in
// alternation, each up to a settled screen. A pane whose appends cost the same at any
// length gives 1.
class LogPaneBench {
public:
    explicit LogPaneBench(int rounds) : rounds_(rounds) {}
    std::vector<std::string> Run() const;

private:
    int rounds_;
};
