#include "netcheck/AdapterChecks.h"

#include "netcheck/AdapterInterface.h"
#include "netcheck/NetworkChecks.h"
#include "netcheck/SettingsReader.h"

std::vector<AdapterChecks::Adapter> AdapterChecks::Of(const std::vector<std::string>& adapterNames)
{
    std::vector<Adapter> adapters;
    for (const std::string& adapterName : adapterNames) {
        const auto interfaceName = AdapterInterface::Of(adapterName);
        if (!interfaceName)
            continue;
        try {
            adapters.push_back({*interfaceName, NetworkChecks::Of(*interfaceName)});
        } catch (const UnknownInterface&) {
            // Removed since the list was built; the next rebuild drops its row.
        }
    }
    return adapters;
}

std::vector<std::string> AdapterChecks::Warnings(const Adapter& adapter)
{
    std::vector<std::string> lines;
    for (const Check& check : adapter.checks) {
        if (!check.NeedsAction())
            continue;
        std::string line = "Warning: adapter " + adapter.interfaceName + ": " + check.title + " " + check.value +
                           "; recommended " + check.recommended;
        if (!check.fix.empty())
            line += " (" + check.fix + ")";
        lines.push_back(line + ". " + check.explanation);
    }
    return lines;
}
