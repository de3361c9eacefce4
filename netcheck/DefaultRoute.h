#pragma once

#include "netcheck/InterfaceSettings.h"

// Whether the kernel's main routing table holds an IPv4 default route (0.0.0.0/0, unicast),
// from a dump of its routes over rtnetlink. Loose reverse-path filtering (2) accepts a
// packet whose source some route reaches; with a default route every source is reached.
class DefaultRoute {
public:
    static Reading<bool> Exists();
};
