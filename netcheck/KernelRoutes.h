#pragma once

#include "netcheck/RouteLookup.h"

// The kernel's routes, asked over rtnetlink (RTM_GETROUTE for one destination, as `ip
// route get` does). Each lookup opens its own netlink socket and waits at most a second.
class KernelRoutes : public RouteLookup {
public:
    std::optional<std::string> OutgoingInterface(uint32_t address) const override;
};
