#pragma once

#include "lossaccount/HostCounters.h"

// The capture filter's counters on this machine, as the account reads them: the filter's
// own reader.
namespace MachineFilter {

FilterSource Source();

}  // namespace MachineFilter
