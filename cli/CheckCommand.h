#pragma once

#include "cli/CheckReport.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// kestrine-check's default mode: `[--json] [--] [INTERFACE...]`, the network checks of the
// named interfaces, each once, or of every interface that can carry a camera (up with an
// IPv4 address, loopback aside).
class CheckCommand {
public:
    // Exit statuses, as the shell's tools have them.
    static constexpr int kAllGood = 0;
    static constexpr int kSomethingToFix = 1;
    static constexpr int kCouldNotRun = 2;

    // The interfaces checked when none is named.
    using InterfaceSource = std::function<std::vector<std::string>()>;

    // `arguments` without the program's name. The report goes to `out`, errors to `err`.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
    // The same with the interfaces to check by default from `defaults`. One of them that is
    // gone by the time it is read is left out; a named one that is gone is an error.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   const InterfaceSource& defaults);

    static const char* Usage();

    // The checks of each of `names`. When one is gone by the time it is read, it is left out
    // unless it was `named`, which is an error said on `err` (none is answered then).
    static std::optional<std::vector<CheckReport::Interface>> Measured(const std::vector<std::string>& names,
                                                                       bool named, std::ostream& err);
};
