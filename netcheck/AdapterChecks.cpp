/*
 * Decides which interfaces get settings warnings, runs the network checks for a list of
 * interfaces, and turns the checks that need action into log lines. Of reads the machine's
 * settings once and hands that one reading to every NetworkChecks call.
 */
#include "netcheck/AdapterChecks.h"

#include "netcheck/NetworkChecks.h"
#include "netcheck/SettingsReader.h"
#include "text/Utf8Text.h"

#include <algorithm>

bool AdapterChecks::Watched(const std::string& interfaceName, const std::vector<InterfaceList::Entry>& up,
                            bool cameraBehind)
{
    // A camera behind the interface is enough. Otherwise the interface must be in `up` and able to
    // carry cameras.
    return cameraBehind || std::any_of(up.begin(), up.end(), [&](const InterfaceList::Entry& entry) {
               return entry.name == interfaceName && InterfaceList::CarriesCameras(entry);
           });
}

std::vector<AdapterChecks::Adapter> AdapterChecks::Of(const std::vector<std::string>& interfaceNames)
{
    std::vector<Adapter> adapters;
    // With no names, the machine's settings are not read at all.
    if (interfaceNames.empty())
        return adapters;
    const SettingsReader::Machine machine = SettingsReader::ReadMachine();
    for (const std::string& interfaceName : interfaceNames) {
        try {
            adapters.push_back({interfaceName, NetworkChecks::Of(interfaceName, machine)});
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
        // The fix and the lasting sentence are added only when the check has them.
        std::string line = "Warning: adapter " + adapter.interfaceName + ": " + check.title + " " + check.value +
                           "; recommended " + check.recommended;
        if (!check.fix.empty())
            line += " (" + check.fix + ")";
        line += ". " + check.explanation;
        if (!check.lasting.empty())
            line += " To keep it after a restart: " + check.lasting + ".";
        // The whole line is escaped, interface name and check texts included.
        lines.push_back(Utf8Text::Escaped(line));
    }
    return lines;
}
