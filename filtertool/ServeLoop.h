#pragma once

#include <iosfwd>

// `kestrine-filter serve`, what the filter's systemd service runs: restores the filter
// after a restart, then every second attaches it again to recorded adapters that lack it
// (one that appears later, say) and publishes the snapshot for users who may not read the
// kernel's maps (PublishedSnapshot), until SIGTERM or SIGINT. Needs root.
class ServeLoop {
public:
    // Its exit status: 0 when ended by a signal, 1 when it cannot run.
    static int Run(std::ostream& log);
};
