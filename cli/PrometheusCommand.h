#pragma once

#include "lossaccount/HostCounters.h"
#include "netcheck/Check.h"

#include <iosfwd>
#include <string>
#include <vector>

struct LossAccount;

// kestrine-check --prometheus FILE [INTERFACE...]: the network checks and the loss account
// (since the counters began) as metrics for node_exporter's textfile collector, FILE
// replaced atomically. Exit status 0 when written (whatever the checks found), 2 when not.
class PrometheusCommand {
public:
    struct Interface {
        std::string name;
        std::vector<Check> checks;
    };

    static bool Wanted(const std::vector<std::string>& arguments);

    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   const FilterSource& filter);

    // The exposition text of the checks and the account.
    static std::string Metrics(const std::vector<Interface>& interfaces, const LossAccount& account);
};
