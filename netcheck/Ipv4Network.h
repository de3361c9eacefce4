#pragma once

#include <cstdint>
#include <optional>
#include <string>

// An IPv4 address with the prefix length of its network, such as an interface's
// 192.0.2.1/24. Addresses are in host byte order.
struct Ipv4Network {
    uint32_t address = 0;
    unsigned prefix = 0;  // 0 to 32

    uint32_t mask() const { return MaskOf(prefix); }
    uint32_t network() const { return address & mask(); }
    uint32_t broadcast() const { return network() | ~mask(); }
    bool contains(uint32_t other) const { return (other & mask()) == network(); }
    // Whether the two networks have an address in common.
    bool overlaps(const Ipv4Network& other) const;
    std::string text() const;  // "192.0.2.1/24"

    static uint32_t MaskOf(unsigned prefix);
    // The prefix length of a contiguous mask; none for a mask with holes (255.0.255.0).
    static std::optional<unsigned> PrefixOf(uint32_t mask);
    static std::string AddressText(uint32_t address);
    // A dotted-quad address; none for anything else.
    static std::optional<uint32_t> ParseAddress(const std::string& text);
    // "192.0.2.50/24"; none without a prefix or with one beyond 32.
    static std::optional<Ipv4Network> Parse(const std::string& text);
};
