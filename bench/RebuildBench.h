#pragma once

#include <string>
#include <vector>

// Adapter list: the binding-list rebuild with 64 bindings, time per row, against the time
// of its library calls alone.
class RebuildBench {
public:
    explicit RebuildBench(int rounds) : rounds_(rounds) {}
    std::vector<std::string> Run() const;

private:
    int rounds_;
};
