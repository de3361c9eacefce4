#pragma once

#include "tests/support/TempSystem.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Simulated systems and SDK folders for the driver tests.
namespace DriverTestSystem {

// Two adapters, the second with its filter disabled; no devices.
inline nlohmann::ordered_json Document(bool installed)
{
    return {
        {"driver", {{"installed", installed}, {"infFiles", nlohmann::ordered_json::array()}}},
        {"adapters",
         {{{"name", "Port A"}, {"guid", "{A}"}, {"filterEnabled", true}},
          {{"name", "Port B"}, {"guid", "{B}"}, {"filterEnabled", false}}}},
        {"devices", nlohmann::ordered_json::array()},
        {"faults", nlohmann::ordered_json::object()},
    };
}

// Creates the SDK root "<tmp>/sdk" holding the driver folder as the installer names it, with
// the given files in it; answers the root.
inline std::string MakeSdkRoot(const TempSystem& system, const std::vector<std::string>& files)
{
    for (const auto& file : files)
        system.MakeFile("sdk/KernelDrivers\\qvGigECaptureDriver(x64)/" + file);
    return system.folder() + "/sdk";
}

inline std::string DriverFolder(const std::string& root)
{
    return root + "/KernelDrivers\\qvGigECaptureDriver(x64)";
}

// The text of the log after the last occurrence of `marker`.
inline std::string After(const std::string& log, const std::string& marker)
{
    const auto at = log.rfind(marker);
    return at == std::string::npos ? std::string() : log.substr(at + marker.size());
}

}  // namespace DriverTestSystem
