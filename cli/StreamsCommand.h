#pragma once

#include "lossaccount/HostCounters.h"

#include <iosfwd>
#include <string>
#include <vector>

// kestrine-check --streams [--watch SECONDS] [--json] [INTERFACE...]: the loss account of
// the camera streams on the named interfaces (or every interface that is up except
// loopback). Once, it counts since the counters began and exits 1 when a stream lost
// packets; with --watch it prints every SECONDS what changed since the last print, a whole
// line at a time, until SIGINT or SIGTERM ends it with 0.
class StreamsCommand {
public:
    static bool Wanted(const std::vector<std::string>& arguments);

    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   const FilterSource& filter);

    static const char* Usage();
};
