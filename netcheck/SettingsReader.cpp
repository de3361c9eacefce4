#include "netcheck/SettingsReader.h"

#include "netcheck/DefaultRoute.h"
#include "netcheck/EthtoolReader.h"
#include "netcheck/FirewallReader.h"
#include "netcheck/InterfaceList.h"
#include "netcheck/LinkReader.h"
#include "netcheck/OwnerReader.h"
#include "netcheck/SysctlReader.h"

#include <net/if.h>

UnknownInterface::UnknownInterface(const std::string& name)
    : std::runtime_error("no network interface named '" + name + "'")
{
}

namespace {

// The other adapters that are up, loopback left out (the kernel filters nothing there), with
// their own values: what a fix of the reverse-path filter must not loosen.
std::vector<InterfaceSettings::OtherRpFilter> OtherRpFilters(const std::string& name)
{
    std::vector<InterfaceSettings::OtherRpFilter> others;
    for (const InterfaceList::Entry& entry : InterfaceList::Up()) {
        if (entry.loopback || entry.name == name)
            continue;
        if (const auto value = SysctlReader::RpFilter(entry.name).value)
            others.push_back({entry.name, *value});
    }
    return others;
}

}  // namespace

InterfaceSettings SettingsReader::Read(const std::string& name)
{
    const unsigned index = name.size() < IF_NAMESIZE ? ::if_nametoindex(name.c_str()) : 0;
    if (index == 0)
        throw UnknownInterface(name);
    const EthtoolReader ethtool;
    LinkReader::Answer link = LinkReader::Read(index);
    InterfaceSettings settings;
    settings.name = name;
    settings.coalescing = ethtool.Coalescing(name);
    settings.mtu = std::move(link.mtu);
    settings.ring = ethtool.Ring(name);
    settings.channels = ethtool.Channels(name);
    settings.speedMbps = SysctlReader::SpeedMbps(name);
    settings.link = std::move(link.link);
    settings.rpFilterAll = SysctlReader::RpFilterAll();
    settings.rpFilterDefault = SysctlReader::RpFilterDefault();
    settings.rpFilter = SysctlReader::RpFilter(name);
    settings.defaultRoute = DefaultRoute::Exists();
    settings.otherRpFilters = OtherRpFilters(name);
    settings.rmemDefault = SysctlReader::RmemDefault();
    settings.rmemMax = SysctlReader::RmemMax();
    settings.firewall = FirewallReader::Ruleset();
    settings.localPorts = FirewallReader::LocalPorts();
    settings.owner = OwnerReader::Of(name, index);
    // Removed while it was read (its name perhaps given to another since): what was read
    // is not its own.
    if (::if_nametoindex(name.c_str()) != index)
        throw UnknownInterface(name);
    return settings;
}
