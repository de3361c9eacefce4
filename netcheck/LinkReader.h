#pragma once

#include "netcheck/InterfaceSettings.h"

// What the kernel's rtnetlink link message tells of an interface, asked for by interface
// index: its MTU and its device's maximum (IFLA_MTU, IFLA_MAX_MTU), and whether it is up
// with a carrier (the message's flags, IFLA_OPERSTATE).
class LinkReader {
public:
    struct Answer {
        Reading<InterfaceSettings::Mtu> mtu;
        Reading<InterfaceSettings::Link> link;
    };

    static Answer Read(unsigned index);

    // The kernel's name of an RFC 2863 operational state (IF_OPER_*).
    static std::string OperstateName(unsigned state);
};
