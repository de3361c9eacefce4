#pragma once

#include "netcheck/InterfaceSettings.h"

#include <optional>
#include <string>

// Settings kept as one number per file under /sys and /proc/sys: the link speed, the
// reverse-path filter and the socket receive buffer's size and ceiling. In a network namespace
// these are the namespace's own.
class SysctlReader {
public:
    static Reading<long> SpeedMbps(const std::string& name);
    static Reading<long> RpFilterAll();
    static Reading<long> RpFilterDefault();
    static Reading<long> RpFilter(const std::string& name);
    static Reading<long> RmemDefault();
    static Reading<long> RmemMax();

    // The number a file holds: optional blanks, an optional minus, decimal digits, optional
    // blanks and a newline. Anything else, or a number beyond long, is none.
    static std::optional<long> ParseInteger(const std::string& text);

    // The number in a file; a file that cannot be read (EINVAL for the speed of a link that
    // is down) or holds no number is a missing value saying so.
    static Reading<long> Integer(const std::string& path);
};
