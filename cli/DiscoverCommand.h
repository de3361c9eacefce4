#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

// kestrine-check --discover [--json] [INTERFACE...]: the GigE Vision cameras that answer a
// discovery through the named interfaces, or through every interface that is up with an
// IPv4 address, with the address checks of the window
// (CameraAddressCheck) on them.
class DiscoverCommand {
public:
    static constexpr int kAllGood = 0;
    static constexpr int kSomethingToFix = 1;  // a camera in trouble, or cameras left out
    static constexpr int kBadUsage = 2;
    // How long cameras are given to answer.
    static constexpr std::chrono::milliseconds kTimeout{1000};

    // Whether the arguments (without the program's name) ask for this mode.
    static bool Wanted(const std::vector<std::string>& arguments);

    // The report on `out`, problems on `err`; answers the exit status.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

    static const char* Usage();
};
