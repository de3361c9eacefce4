#pragma once

#include "lossaccount/HostCounters.h"

// The capture filter's counters on this machine, as the account reads them.
namespace MachineFilter {

FilterSource Source();

}  // namespace MachineFilter
