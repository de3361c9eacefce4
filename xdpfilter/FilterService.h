#pragma once

#include "xdpfilter/FilterResult.h"

// The systemd service that loads the filter again after a restart and keeps it attached
// (kestrine-filter serve). Without a running systemd there is nothing to enable: the
// result says so and is no failure.
class FilterService {
public:
    static FilterResult Enable();
    static FilterResult Disable();

private:
    static FilterResult Systemctl(const char* verb, const char* done);
};
