#pragma once

#include <cstdint>
#include <map>
#include <string>

// The id of the XDP program on each interface, as rtnetlink's link dump tells anyone
// (IFLA_XDP, IFLA_XDP_PROG_ID): what a user without privileges can know of what is
// attached. Interfaces without one have 0.
class LinkXdpIds {
public:
    // False with `problem` when the kernel cannot be asked.
    static bool Read(std::map<std::string, uint32_t>& ids, std::string& problem);
};
