#pragma once

#include "netcheck/Check.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// kestrine-check's report of the checks of some interfaces: a table for people, a JSON
// document for scripts. Interface names and the texts that hold them may be any bytes: the
// JSON has them valid UTF-8, the table shows them without a control character, both with
// each other byte escaped as \xHH (text/Utf8Text).
class CheckReport {
public:
    struct Interface {
        std::string name;
        std::vector<Check> checks;
    };
    // Where and when the report was made, and by which version.
    struct Origin {
        std::string host;
        std::string time;  // RFC 3339, UTC: "2026-12-13T04:13:44Z"
        std::string version;

        // This machine's name, the time now and the program's version.
        static Origin Now();
    };

    CheckReport(std::vector<Interface> interfaces, Origin origin)
        : interfaces_(std::move(interfaces)), origin_(std::move(origin))
    {
    }

    // {"version", "host", "time", "interfaces": [{"name", "checks": [{"id", "status",
    // "value", "recommended", "explanation", "fix", "lasting", "measured", "target"}]}]};
    // "fix" is null where no command fixes it, "lasting" where nothing keeps the fix past a
    // restart; "measured" and "target" ({"value": 1500, "unit": "bytes"}) are there where
    // the value read or the recommended one is a number.
    nlohmann::ordered_json Json() const;
    // One row per interface and check, in aligned columns; the fix beside a warn or fail.
    std::string Table() const;
    // Whether any check warns or fails.
    bool NeedsAction() const;

private:
    std::vector<Interface> interfaces_;
    Origin origin_;
};
