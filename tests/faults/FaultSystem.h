#pragma once

#include "tests/support/TempSystem.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The simulated system of the fault runs: the driver installed, two adapters (the second
// with its filter disabled) and a camera behind each.
namespace FaultSystem {

using Json = nlohmann::ordered_json;

inline Json Document()
{
    return {
        {"driver", {{"installed", true}, {"infFiles", Json::array()}}},
        {"adapters",
         {{{"name", "Port A"}, {"guid", "{A}"}, {"filterEnabled", true}},
          {{"name", "Port B"}, {"guid", "{B}"}, {"filterEnabled", false}}}},
        {"devices",
         {{{"serial", "S-1"}, {"product", "KV"}, {"interfaces", {"{A}"}}},
          {{"serial", "S-2"}, {"product", "KV"}, {"interfaces", {"{B}"}}}}},
        {"faults", Json::object()},
    };
}

// Every exported function of the two libraries.
inline const std::vector<std::string>& Functions()
{
    static const std::vector<std::string> functions{
        "GCGetLastError", "TLIQV_InstallDriver", "TLIQV_RemoveDriver", "TLIQV_IsDriverInstalled",
        "TLIQV_CreateBindingList", "TLIQV_DeleteBindingList", "TLIQV_QueryBindingInfo", "TLIQV_ConfigureBindingPath",
        "DMR_Init", "DMR_Release", "DMR_FindDevice", "DMR_DeviceCount", "DMR_RescanDevices", "DMR_ValidateHandle",
        "DMR_GetChangedCounter", "DMR_GetComponentType", "DMR_GetTranslationDict", "DMR_GetTranslationDictSize",
        "DMR_GetComponentString", "DMR_FindComponent", "DMR_ReadPropertyString"};
    return functions;
}

}  // namespace FaultSystem
