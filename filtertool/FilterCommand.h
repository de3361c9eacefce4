#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// kestrine-filter: the capture filter's fixed set of commands, its arguments checked
// before anything runs. The changing commands go through FilterHelper (directly as root,
// else through pkexec to this same helper); status reads through FilterState.
class FilterCommand {
public:
    static constexpr int kDone = 0;
    static constexpr int kFailed = 1;
    static constexpr int kWrongUsage = 2;

    // `arguments` without the program's name.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

    static const char* Usage();
};
