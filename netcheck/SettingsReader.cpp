/*
 * Gathers everything the checks judge for one interface. ReadMachine reads the machine-wide values
 * once, along with the reverse-path filter of each non-loopback adapter that is up. Read copies
 * those into a fresh InterfaceSettings, adds the interface's own values read by index or by name,
 * and leaves the interface itself out of the list of other adapters.
 */
#include "netcheck/SettingsReader.h"

#include "netcheck/DefaultRoute.h"
#include "netcheck/EthtoolReader.h"
#include "netcheck/FirewallReader.h"
#include "netcheck/InterfaceList.h"
#include "netcheck/LinkReader.h"
#include "netcheck/OwnerReader.h"
#include "netcheck/SysctlReader.h"

#include <algorithm>
#include <iterator>

#include <net/if.h>

UnknownInterface::UnknownInterface(const std::string& name)
    : std::runtime_error("no network interface named '" + name + "'")
{
}

SettingsReader::Machine SettingsReader::ReadMachine()
{
    Machine machine;
    InterfaceSettings& shared = machine.shared;
    shared.rpFilterAll = SysctlReader::RpFilterAll();
    shared.rpFilterDefault = SysctlReader::RpFilterDefault();
    shared.defaultRoute = DefaultRoute::Exists();
    shared.rmemDefault = SysctlReader::RmemDefault();
    shared.rmemMax = SysctlReader::RmemMax();
    shared.firewall = FirewallReader::Ruleset();
    shared.localPorts = FirewallReader::LocalPorts();
    // Loopback is left out: the kernel filters nothing there.
    for (const InterfaceList::Entry& entry : InterfaceList::Up()) {
        if (entry.loopback)
            continue;
        // An adapter whose rp_filter cannot be read is left out of the list rather than kept
        // without a value.
        if (const auto value = SysctlReader::RpFilter(entry.name).value)
            machine.upRpFilters.push_back({entry.name, *value});
    }
    return machine;
}

InterfaceSettings SettingsReader::Read(const std::string& name, const Machine& machine)
{
    // A name of IF_NAMESIZE characters or more cannot name an interface and is not passed to
    // if_nametoindex. An index of 0 also means there is no such name, so an unknown name throws
    // before anything is read.
    const unsigned index = name.size() < IF_NAMESIZE ? ::if_nametoindex(name.c_str()) : 0;
    if (index == 0)
        throw UnknownInterface(name);
    const EthtoolReader ethtool;
    LinkReader::Answer link = LinkReader::Read(index);
    // Starting from the shared copy gives every interface of one report the same machine-wide
    // values; the per-interface members are overwritten below.
    InterfaceSettings settings = machine.shared;
    settings.name = name;
    settings.coalescing = ethtool.Coalescing(name);
    settings.mtu = std::move(link.mtu);
    settings.ring = ethtool.Ring(name);
    settings.channels = ethtool.Channels(name);
    settings.speedMbps = SysctlReader::SpeedMbps(name);
    settings.link = std::move(link.link);
    settings.rpFilter = SysctlReader::RpFilter(name);
    // The other adapters' values: what a fix of the reverse-path filter must not loosen.
    std::copy_if(machine.upRpFilters.begin(), machine.upRpFilters.end(), std::back_inserter(settings.otherRpFilters),
                 [&name](const InterfaceSettings::OtherRpFilter& other) { return other.name != name; });
    settings.owner = OwnerReader::Of(name, index);
    // Removed while it was read (its name perhaps given to another since): what was read
    // is not its own.
    if (::if_nametoindex(name.c_str()) != index)
        throw UnknownInterface(name);
    return settings;
}
