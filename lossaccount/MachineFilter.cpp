#include "lossaccount/MachineFilter.h"

namespace MachineFilter {

FilterSource Source()
{
    // This build has no reader of the filter's maps or its published counters yet: every
    // adapter is shown as one without the filter, with this reason.
    return [](std::string& problem) -> std::optional<FilterSnapshot> {
        problem = "this build of Kestrine cannot read the capture filter's counters";
        return std::nullopt;
    };
}

}  // namespace MachineFilter
