#pragma once

#include "lossaccount/LossAccount.h"

#include <functional>
#include <string>
#include <vector>

// The loss account between two readings of the machine's counters: per stream what came,
// what went missing at the filter, what the adapter and the socket dropped, and the
// verdict. Given an empty `before`, it is the account since the counters began. A counter
// that went down (the filter reloaded, a driver reset) counts from zero again, so that no
// delta is ever negative or wraps to a huge number.
namespace StreamAccount {

// The commands of the network checks that would fix an adapter's settings now; asked only
// for an adapter that lost packets.
using AdapterFixes = std::function<std::vector<std::string>(const std::string& interface)>;

LossAccount Of(const HostCounters& before, const HostCounters& after, const AdapterFixes& fixes);

uint64_t Delta(uint64_t before, uint64_t after);

}  // namespace StreamAccount
