#pragma once

#include "netcheck/Check.h"
#include "netcheck/InterfaceSettings.h"
#include "netcheck/LastingFix.h"

#include <string>
#include <utility>
#include <vector>

// What every verdict does alike: a check begun, a missing value made not applicable, a
// value judged, a fix written with its lasting form and every name quoted for the shell.
class CheckBuilder {
public:
    using Settings = std::vector<std::pair<std::string, std::string>>;

    static Check Make(const char* id, const char* title, std::string recommended, const char* explanation);

    // Not applicable with the reason, when the value is missing.
    template <typename T>
    static bool Missing(const Reading<T>& reading, Check& check)
    {
        if (reading.value)
            return false;
        check.status = Check::Status::NotApplicable;
        check.value = reading.missing;
        return true;
    }

    // Pass, or `bad`; answers whether something is to fix.
    static bool Judge(Check& check, bool good, std::string value, Check::Status bad = Check::Status::Warn);

    // `sudo sysctl -w key=value ...` now, the lines of a file under /etc/sysctl.d/ to last.
    static void SysctlFix(Check& check, const Settings& settings);
    // `sudo <program> <arguments>` now (the interface's name quoted where `arguments` say
    // "{}"), and the adapter's manager's form to last.
    static void AdapterFix(Check& check, const InterfaceSettings& settings, const std::string& command,
                           LastingFix::Setting setting, uint32_t value);
};
