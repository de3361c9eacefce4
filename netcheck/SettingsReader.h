#pragma once

#include "netcheck/InterfaceSettings.h"

#include <stdexcept>
#include <string>
#include <vector>

// No network interface of that name on this machine (or in this network namespace).
class UnknownInterface : public std::runtime_error {
public:
    explicit UnknownInterface(const std::string& name);
};

// Everything the checks judge, read from the machine for one interface.
class SettingsReader {
public:
    // What belongs to the whole machine rather than to one interface (reverse-path filters,
    // the default route, socket buffers, the firewall): read once for all the interfaces of
    // one report, which then agree on it.
    struct Machine {
        InterfaceSettings shared;  // its machine-wide members only
        std::vector<InterfaceSettings::OtherRpFilter> upRpFilters;  // each adapter up, loopback aside
    };

    static Machine ReadMachine();
    // Throws UnknownInterface for a name that names no interface, or no longer once read.
    static InterfaceSettings Read(const std::string& name, const Machine& machine);
    static InterfaceSettings Read(const std::string& name) { return Read(name, ReadMachine()); }
};
