#pragma once

#include "netcheck/InterfaceSettings.h"

// The MTU of an interface and its device's maximum, from the kernel's rtnetlink link
// message (IFLA_MTU, IFLA_MAX_MTU), asked for by interface index.
class LinkReader {
public:
    static Reading<InterfaceSettings::Mtu> Mtu(unsigned index);
};
