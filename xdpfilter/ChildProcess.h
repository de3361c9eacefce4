#pragma once

#include <string>
#include <vector>

// Runs a program to its end with its standard output and error caught apart. The program
// is given by its full path; nothing is looked up on PATH.
struct ChildProcess {
    int exitCode = -1;  // -1 when it could not be started or did not exit by itself
    std::string output;
    std::string error;

    static ChildProcess Run(const std::vector<std::string>& argv);
};
