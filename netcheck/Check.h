#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The verdict of one check of one network interface.
struct Check {
    enum class Status { Pass, Warn, Fail, NotApplicable };
    // A number with its unit, for scripts: 1500 "bytes".
    struct Quantity {
        long long value = 0;
        std::string unit;
    };

    std::string id;           // "mtu", "rx-ring", ...
    std::string title;        // what a sentence calls it: "MTU", "receive ring"
    Status status = Status::NotApplicable;
    std::string value;        // what was read, or why nothing could be
    std::string recommended;
    std::string explanation;  // one line: why the setting matters
    std::string fix;          // the command that fixes it; empty when there is none
    // How the fix outlasts a restart: a command, or lines and the file they belong in;
    // empty where nothing is to fix or nothing keeps it.
    std::string lasting;
    // The kernel settings (key, value) the fix sets, in the order it sets them: `fix` sets
    // them now, a file under /etc/sysctl.d/ keeps them, and a script can merge those of
    // several checks. Empty for a fix of another kind.
    std::vector<std::pair<std::string, std::string>> sysctls;
    std::optional<Quantity> measured;  // the value read, where it is one number
    std::optional<Quantity> target;    // the recommended value, where it is one number

    // A warning or a failure: something for the user to change.
    bool NeedsAction() const { return status == Status::Warn || status == Status::Fail; }

    // "pass", "warn", "fail" or "n/a".
    static const char* StatusName(Status status);
};
