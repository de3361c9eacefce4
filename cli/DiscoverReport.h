#pragma once

#include "netcheck/CameraAddressCheck.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

// kestrine-check --discover's report: the cameras that answered, what is odd about what they
// report, and the warnings of the address checks; a table for people, a JSON document for
// scripts. Names of interfaces are shown escaped where they are not UTF-8.
class DiscoverReport {
public:
    struct Camera {
        CameraAddressCheck::Camera camera;
        std::string model;
        std::string manufacturer;
    };

    // `searched`: the names of the interfaces the discovery went through.
    DiscoverReport(std::vector<Camera> cameras, std::vector<std::string> warnings, size_t leftOut,
                   std::vector<std::string> searched);

    // {"cameras": [{"serial", "model", "manufacturer", "mac", "ip", "prefix", "subnetMask",
    // "adapters", "notes"}], "warnings": [...], "leftOut": N}; "prefix" is null for a mask
    // that is no prefix.
    nlohmann::ordered_json Json() const;
    // One row per camera, then its notes and the warnings, one line each; without a camera,
    // a line naming the interfaces searched.
    std::string Table() const;
    // Whether a camera is in trouble, or cameras were left out.
    bool NeedsAction() const { return !warnings_.empty(); }

private:
    std::vector<Camera> cameras_;
    std::vector<std::string> warnings_;  // with the left-out cameras' line
    size_t leftOut_;
    std::vector<std::string> searched_;
};
