#pragma once

#include <cstdint>
#include <map>
#include <string>

// Every interface with the id of its XDP program, from one rtnetlink link dump (IFLA_XDP):
// what anyone may know of what is attached, without privileges, and for all interfaces at
// the cost of one question. Interfaces without one have 0.
class LinkXdpIds {
public:
    struct Link {
        std::string name;
        uint32_t programId = 0;
    };

    // By interface index. False with `problem` when the kernel cannot be asked.
    static bool Read(std::map<unsigned, Link>& links, std::string& problem);
};
