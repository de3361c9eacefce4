#pragma once

#include "netcheck/InterfaceSettings.h"

#include <stdexcept>
#include <string>

// No network interface of that name on this machine (or in this network namespace).
class UnknownInterface : public std::runtime_error {
public:
    explicit UnknownInterface(const std::string& name);
};

// Everything the checks judge, read from the machine for one interface.
class SettingsReader {
public:
    // Throws UnknownInterface for a name that names no interface, or no longer once read.
    static InterfaceSettings Read(const std::string& name);
};
