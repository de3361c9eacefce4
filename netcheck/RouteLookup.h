#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Which interface the kernel would send a packet to an IPv4 address through (what
// `ip route get` answers), behind an interface so that the checks can be tested on a table.
class RouteLookup {
public:
    virtual ~RouteLookup() = default;
    // The interface's name; none when there is no route or the lookup fails.
    virtual std::optional<std::string> OutgoingInterface(uint32_t address) const = 0;
};
