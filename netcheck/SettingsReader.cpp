#include "netcheck/SettingsReader.h"

#include "netcheck/EthtoolReader.h"
#include "netcheck/LinkReader.h"
#include "netcheck/SysctlReader.h"

#include <net/if.h>

UnknownInterface::UnknownInterface(const std::string& name)
    : std::runtime_error("no network interface named '" + name + "'")
{
}

InterfaceSettings SettingsReader::Read(const std::string& name)
{
    const unsigned index = name.size() < IF_NAMESIZE ? ::if_nametoindex(name.c_str()) : 0;
    if (index == 0)
        throw UnknownInterface(name);
    const EthtoolReader ethtool;
    InterfaceSettings settings;
    settings.name = name;
    settings.coalescing = ethtool.Coalescing(name);
    settings.mtu = LinkReader::Mtu(index);
    settings.ring = ethtool.Ring(name);
    settings.channels = ethtool.Channels(name);
    settings.speedMbps = SysctlReader::SpeedMbps(name);
    settings.rpFilterAll = SysctlReader::RpFilterAll();
    settings.rpFilter = SysctlReader::RpFilter(name);
    settings.rmemMax = SysctlReader::RmemMax();
    // Removed while it was read (its name perhaps given to another since): what was read
    // is not its own.
    if (::if_nametoindex(name.c_str()) != index)
        throw UnknownInterface(name);
    return settings;
}
