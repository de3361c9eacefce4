#pragma once

#include "netcheck/InterfaceSettings.h"

#include <string>
#include <utility>
#include <vector>

// The form of a fix that outlasts a restart, as a text for the report: kernel settings as
// lines of a file under /etc/sysctl.d/, an adapter's settings where its manager keeps them
// (a NetworkManager connection, systemd-networkd's .network file for the MTU) or in a
// systemd .link file, which udev applies when the adapter appears whatever manages it.
class LastingFix {
public:
    enum class Setting { Mtu, RxRing, RxUsecs, RxChannels, CombinedChannels };

    static constexpr const char* kSysctlFile = "/etc/sysctl.d/60-kestrine.conf";

    static std::string Sysctl(const std::vector<std::pair<std::string, std::string>>& settings);
    static std::string Adapter(const InterfaceSettings& settings, Setting setting, uint32_t value);
    // The .link file kestrine's fixes name for an adapter.
    static std::string LinkFile(const std::string& name);
};
