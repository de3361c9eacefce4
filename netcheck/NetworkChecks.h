#pragma once

#include "netcheck/Check.h"
#include "netcheck/SettingsReader.h"

#include <string>
#include <vector>

// The checks of one network interface of this machine: its settings read, then judged.
class NetworkChecks {
public:
    // Throws UnknownInterface (netcheck/SettingsReader.h) for a name that names no interface.
    static std::vector<Check> Of(const std::string& interfaceName);
    // The same with the machine's shared settings read already, for a report of many.
    static std::vector<Check> Of(const std::string& interfaceName, const SettingsReader::Machine& machine);
};
