/*
 * Reads one interface's settings through SettingsReader and hands them to Verdicts::All. The
 * second form reuses machine-wide settings that were read already.
 */
#include "netcheck/NetworkChecks.h"

#include "netcheck/SettingsReader.h"
#include "netcheck/Verdicts.h"

std::vector<Check> NetworkChecks::Of(const std::string& interfaceName)
{
    return Verdicts::All(SettingsReader::Read(interfaceName));
}

std::vector<Check> NetworkChecks::Of(const std::string& interfaceName, const SettingsReader::Machine& machine)
{
    return Verdicts::All(SettingsReader::Read(interfaceName, machine));
}
