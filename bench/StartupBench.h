#pragma once

#include <string>
#include <vector>

// Start-up: the main window built against the demo system and shown until the first idle
// event, against the bare frame with the same widgets, in the same process.
class StartupBench {
public:
    explicit StartupBench(int rounds) : rounds_(rounds) {}
    std::vector<std::string> Run() const;

private:
    int rounds_;
};
