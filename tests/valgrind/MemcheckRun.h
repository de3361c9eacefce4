#pragma once

#include "tests/valgrind/MemcheckReport.h"
#include "tests/support/Process.h"

#include <map>
#include <string>
#include <vector>

// One program run under valgrind's memcheck with the project's settings: full leak check of
// definite and possible leaks, the GUI stack suppressed, the errors written as XML. The exit
// status is kErrorStatus when memcheck saw an error that is not a leak; leaks are judged
// from the report.
class MemcheckRun {
public:
    static constexpr int kErrorStatus = 99;

    MemcheckRun(const std::vector<std::string>& argv, const std::string& xmlPath,
                const std::map<std::string, std::string>& env = {}, int timeoutMs = 300000);

    const ProcessResult& process() const { return process_; }
    const MemcheckReport& report() const { return report_; }

private:
    ProcessResult process_;
    MemcheckReport report_;
};
