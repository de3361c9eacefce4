#pragma once

#include <string>
#include <vector>

// The `host` command word's change to the simulated system file: it turns host mode on by
// adding {"host": {"adapters": true, "discovery": {"interfaces": "up"}}} to a file that has
// no host object, so that every rescan discovers cameras through the interfaces that are up
// then. A file that has one is left as it is, but for a discovery list an earlier run of the
// word wrote: one that names exactly the interfaces up now becomes "up". A list that differs
// may have been edited, and stays.
//
// The file is read and written by the stand-in libraries' own code (sysfile/), under their
// lock, with their checks and refusals. The program names the file by the shared rule but
// does not create it: the device-manager library opens it when the main window is made
// (DMR_Init) and creates it from its built-in demo system when it is missing, so the program
// never needs the demo system's content.
class HostSystemFile {
public:
    enum class Outcome { Added, Moved, AlreadyHost, Failed };
    struct Result {
        Outcome outcome;
        std::string text;  // for the log (valid UTF-8): what was done, or why nothing could be
    };

    // The file the stand-in libraries use (product/SimulatedSystemPath.h).
    static std::string Path();

    // Whether the file takes the adapters and the driver from this machine ("host":
    // {"adapters": true}); false for a simulated system, or a file that cannot be read.
    static bool HostAdapters(const std::string& path);

    // Switches the file to host mode as above; `upNow` are the interfaces that are up with
    // an IPv4 address, in interface-index order, as an earlier run wrote them. A file the
    // libraries would refuse, or that cannot be written, is left untouched.
    static Result Take(const std::string& path, const std::vector<std::string>& upNow);
};
