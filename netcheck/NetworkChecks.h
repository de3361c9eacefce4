#pragma once

#include "netcheck/Check.h"

#include <string>
#include <vector>

// The checks of one network interface of this machine: its settings read, then judged.
class NetworkChecks {
public:
    // Throws UnknownInterface (netcheck/SettingsReader.h) for a name that names no interface.
    static std::vector<Check> Of(const std::string& interfaceName);
};
