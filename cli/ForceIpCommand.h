#pragma once

#include <ostream>
#include <string>
#include <vector>

// kestrine-check --force-ip MAC IP/PREFIX --interface IF: gives the camera with that MAC
// address the address IP with the network's mask, by FORCEIP_CMD through the interface
// (ForceIpSender), until the camera restarts. What the window's dialog refuses is refused
// here too, by the same rule (AddressProposal), before anything is sent.
class ForceIpCommand {
public:
    static constexpr int kAcknowledged = 0;
    static constexpr int kNotChanged = 1;  // no answer, an error status, or not confirmed
    static constexpr int kBadArguments = 2;

    // Whether the arguments (without the program's name) ask for this mode.
    static bool Wanted(const std::vector<std::string>& arguments);

    // The outcome on `out`, problems on `err`; answers the exit status.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

    static const char* Usage();
};
