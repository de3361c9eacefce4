#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// kestrine-check's default mode: `[--json] [INTERFACE...]`, the network checks of the named
// interfaces, or of every interface that is up except loopback.
class CheckCommand {
public:
    // Exit statuses, as the shell's tools have them.
    static constexpr int kAllGood = 0;
    static constexpr int kSomethingToFix = 1;
    static constexpr int kCouldNotRun = 2;

    // `arguments` without the program's name. The report goes to `out`, errors to `err`.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

    static const char* Usage();
};
