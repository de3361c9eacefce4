#include "lossaccount/CheckFixes.h"

#include "netcheck/NetworkChecks.h"
#include "netcheck/SettingsReader.h"

namespace {

// The checks of what decides whether an adapter keeps up with a stream.
bool AboutReceiving(const std::string& id)
{
    return id == "rx-ring" || id == "interrupt-moderation" || id == "mtu";
}

}  // namespace

namespace CheckFixes {

std::vector<std::string> Of(const std::string& interface)
{
    std::vector<std::string> fixes;
    try {
        for (const Check& check : NetworkChecks::Of(interface)) {
            if (AboutReceiving(check.id) && check.NeedsAction() && !check.fix.empty())
                fixes.push_back(check.fix);
        }
    } catch (const UnknownInterface&) {
        // Gone since it was listed: nothing to fix there.
    }
    return fixes;
}

}  // namespace CheckFixes
