#pragma once

#include "cli/CheckReport.h"

#include <iosfwd>
#include <string>
#include <vector>

// kestrine-check --fix-script FILE: every warning's fix as one shell script a user can read
// and run. Per check a comment says what was found and why it matters, then the command that
// fixes it now, then, commented, the form that keeps it past a restart (the user applies
// those where they choose). The kernel settings of all checks are merged into one command at
// the end: a setting a check makes for its own adapter wins over one another check makes to
// keep that adapter as it was, so that fixing two adapters' filters does not undo either.
class FixScript {
public:
    static std::string Of(const std::vector<CheckReport::Interface>& interfaces);

    // Writes the script to `path` (a new or regular file, made executable); false, with the
    // reason on `err`, when it cannot.
    static bool Write(const std::string& path, const std::vector<CheckReport::Interface>& interfaces,
                      std::ostream& err);
};
