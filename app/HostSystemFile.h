#pragma once

#include <string>
#include <vector>

// The `host` command word's change to the simulated system file: it turns host mode on by
// adding {"host": {"adapters": true, "discovery": {"interfaces": [...]}}} to a file that
// has no host object, and leaves a file that has one as it is.
//
// The program names the stand-in libraries' file by the shared rule but does not
// create it: the device-manager library opens it when the main window is made (DMR_Init)
// and creates it from its built-in demo system when it is missing, so the program never
// needs the demo system's content.
class HostSystemFile {
public:
    enum class Outcome { Added, AlreadyHost, Failed };
    struct Result {
        Outcome outcome;
        std::string text;  // for the log: what was done, or why nothing could be
    };

    // The file the stand-in libraries use (product/SimulatedSystemPath.h).
    static std::string Path();

    // Adds the host object, discovery through `interfaces`, and writes the file atomically.
    // A file that cannot be read, is no JSON object or cannot be written is left untouched.
    static Result Take(const std::string& path, const std::vector<std::string>& interfaces);
};
