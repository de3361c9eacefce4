#pragma once

#include "netcheck/Check.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// kestrine-check's report of the checks of some interfaces: a table for people, a JSON
// document for scripts.
class CheckReport {
public:
    struct Interface {
        std::string name;
        std::vector<Check> checks;
    };

    explicit CheckReport(std::vector<Interface> interfaces) : interfaces_(std::move(interfaces)) {}

    // {"interfaces": [{"name", "checks": [{"id", "status", "value", "recommended",
    // "explanation", "fix", "lasting"}]}]}; "fix" is null where no command fixes it, "lasting"
    // where nothing keeps the fix past a restart.
    nlohmann::ordered_json Json() const;
    // One row per interface and check, in aligned columns; the fix beside a warn or fail.
    std::string Table() const;
    // Whether any check warns or fails.
    bool NeedsAction() const;

private:
    std::vector<Interface> interfaces_;
};
