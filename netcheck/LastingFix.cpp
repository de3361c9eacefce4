/*
 * Builds the report's texts for settings that survive a restart. Sysctl joins key/value pairs into
 * lines for the one sysctl.d file. Adapter chooses by the owner read for the interface: an nmcli
 * command for NetworkManager, an MTUBytes line in the .network file for systemd-networkd's MTU,
 * and otherwise a .link file of the adapter's own.
 */
#include "netcheck/LastingFix.h"

#include "text/ShellWord.h"

namespace {

using Manager = InterfaceSettings::Owner::Manager;
using Setting = LastingFix::Setting;

// Gives the NetworkManager connection property that holds each setting.
const char* NetworkManagerProperty(Setting setting)
{
    switch (setting) {
    case Setting::Mtu:
        return "802-3-ethernet.mtu";
    case Setting::RxRing:
        return "ethtool.ring-rx";
    case Setting::RxUsecs:
        return "ethtool.coalesce-rx-usecs";
    case Setting::RxChannels:
        return "ethtool.channels-rx";
    case Setting::CombinedChannels:
        // With no default case, the compiler's switch warnings can flag a Setting left out;
        // CombinedChannels falls out to the return below.
        break;
    }
    return "ethtool.channels-combined";
}

// Gives the systemd .link [Link] line for each setting. Coalescing time takes a unit, so 50
// becomes RxCoalesceSec=50us.
std::string LinkLine(Setting setting, uint32_t value)
{
    switch (setting) {
    case Setting::Mtu:
        return "MTUBytes=" + std::to_string(value);
    case Setting::RxRing:
        return "RxBufferSize=" + std::to_string(value);
    case Setting::RxUsecs:
        return "RxCoalesceSec=" + std::to_string(value) + "us";
    case Setting::RxChannels:
        return "RxChannels=" + std::to_string(value);
    case Setting::CombinedChannels:
        break;
    }
    return "CombinedChannels=" + std::to_string(value);
}

}  // namespace

std::string LastingFix::Sysctl(const std::vector<std::pair<std::string, std::string>>& settings)
{
    std::string lines;
    for (const auto& [key, value] : settings)
        lines += (lines.empty() ? "" : "; ") + key + " = " + value;
    return "lines for " + std::string(kSysctlFile) + ": " + lines;
}

std::string LastingFix::LinkFile(const std::string& name)
{
    // Before the distribution's files (99-default.link): only the first file that matches
    // an adapter applies.
    return "/etc/systemd/network/10-kestrine-" + name + ".link";
}

std::string LastingFix::Adapter(const InterfaceSettings& settings, Setting setting, uint32_t value)
{
    const InterfaceSettings::Owner& owner = settings.owner;
    if (owner.manager == Manager::NetworkManager)
        return "sudo nmcli connection modify " + ShellWord::Quoted(owner.connection) + " " +
               NetworkManagerProperty(setting) + " " + std::to_string(value) + " (" + owner.how + ")";
    // For systemd-networkd only the MTU goes into the .network file; every other setting falls
    // through to a .link file.
    if (owner.manager == Manager::Networkd && setting == Setting::Mtu)
        return "MTUBytes=" + std::to_string(value) + " in the [Link] section of " + owner.networkFile + " (" +
               owner.how + ")";
    // Matching by MAC address keeps the file bound to the adapter even after a rename. Without a
    // MAC, the file matches the kernel's original name.
    const std::string match = owner.mac.empty() ? "OriginalName=" + settings.name : "MACAddress=" + owner.mac;
    return "in " + LinkFile(settings.name) + ": [Match] " + match + " [Link] Name=" + settings.name + " " +
           LinkLine(setting, value) + " (" + owner.how +
           "; udev applies the file when the adapter appears, and only the first .link file that matches it, so "
           "every setting for it belongs in this one)";
}
