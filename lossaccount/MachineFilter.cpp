#include "lossaccount/MachineFilter.h"

#include "xdpfilter/FilterState.h"

namespace MachineFilter {

FilterSource Source()
{
    // From the kernel's maps as root, else from the counters the filter's service publishes;
    // what could not be read is named in `problem` beside what could.
    return [](std::string& problem) -> std::optional<FilterSnapshot> { return FilterState::Read(problem); };
}

}  // namespace MachineFilter
