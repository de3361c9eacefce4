#pragma once

#include "cli/CheckReport.h"
#include "lossaccount/HostCounters.h"

#include <iosfwd>
#include <string>
#include <vector>

struct LossAccount;

// kestrine-check --prometheus FILE [INTERFACE...]: the network checks and the loss account
// (since the counters began) as metrics for node_exporter's textfile collector, FILE
// replaced atomically. Exit status 0 when written (whatever the checks found), 2 when not. An
// interface gone while the default ones are read is left out, as the checks leave it.
class PrometheusCommand {
public:
    using Interface = CheckReport::Interface;

    static bool Wanted(const std::vector<std::string>& arguments);

    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   const FilterSource& filter);

    // The exposition text of the checks and the account.
    static std::string Metrics(const std::vector<Interface>& interfaces, const LossAccount& account);
};
