#pragma once

#include "xdpfilter/StreamCounters.h"

#include <nlohmann/json.hpp>

#include <string>

// The capture filter's snapshot as one JSON document, the same for `kestrine-filter status
// --json` and the file its service publishes:
//   {"installed": true, "adapters": [{"interface": "eth0", "attached": true,
//    "programId": 42, "programName": "kestrine_xdp", "streams": [{"camera": "192.0.2.10",
//    "port": 50000, "packets": 1200, "bytes": ..., ...}]}]}
// Counters are numbers; a camera is its dotted address.
class SnapshotJson {
public:
    static nlohmann::ordered_json ToJson(const FilterSnapshot& snapshot);
    // False with `problem` when the document is not of that shape (a member missing or of
    // another kind, a number out of range, an address that is none).
    static bool FromJson(const nlohmann::json& document, FilterSnapshot& snapshot, std::string& problem);
    // A camera's address (host byte order) as the document writes it: "192.0.2.10".
    static std::string AddressText(uint32_t address);
};
