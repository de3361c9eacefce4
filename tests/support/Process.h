#pragma once

#include <map>
#include <string>
#include <vector>

// Runs the built program (or any command) as a child process with extra environment, and
// waits for it with a time limit. Used by the end-to-end tests.
struct ProcessResult {
    int exitCode = -1;  // -1 when it did not exit by itself in time
    bool timedOut = false;
    std::string output;  // standard output and error together
};

class Process {
public:
    static ProcessResult Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                             int timeoutMs = 20000);

private:
    static ProcessResult RunOnce(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                                 int timeoutMs);
};
