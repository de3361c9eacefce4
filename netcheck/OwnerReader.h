#pragma once

#include "netcheck/InterfaceSettings.h"

#include <map>
#include <string>

// Who sets an adapter up at start, from the state files the network managers keep in /run
// (a tmpfs, so they describe this boot): NetworkManager's /run/NetworkManager/devices/INDEX
// ("managed=true", "connection-uuid=..."), systemd-networkd's /run/systemd/netif/links/INDEX
// ("ADMIN_STATE=configured", "NETWORK_FILE=..."). Neither is udev's .link files' case,
// which apply to an adapter whatever manages it.
class OwnerReader {
public:
    // `root` stands for / (a folder of a test's own).
    static InterfaceSettings::Owner Of(const std::string& name, unsigned index, const std::string& root = "");

    // The key=value lines of a state file; sections, comments and other lines left out.
    static std::map<std::string, std::string> Keys(const std::string& text);
};
