/*
 * Arithmetic and text for IPv4 networks held in host byte order: masks from prefix lengths and
 * back, containment and overlap tests, and conversion from and to dotted-quad text with a /prefix.
 */
#include "netcheck/Ipv4Network.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>

bool Ipv4Network::overlaps(const Ipv4Network& other) const
{
    const uint32_t common = MaskOf(std::min(prefix, other.prefix));
    return (address & common) == (other.address & common);
}

std::string Ipv4Network::text() const
{
    return AddressText(address) + "/" + std::to_string(prefix);
}

uint32_t Ipv4Network::MaskOf(unsigned prefix)
{
    // Prefixes 0 and 32 are handled apart because shifting a 32-bit value by 32 is undefined.
    // Prefix 24 gives ~(0xFFFFFFFF >> 24) = 0xFFFFFF00.
    return prefix == 0 ? 0 : prefix >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefix);
}

std::optional<unsigned> Ipv4Network::PrefixOf(uint32_t mask)
{
    // All 33 lengths are tried, and a mask that equals none of them has holes.
    for (unsigned prefix = 0; prefix <= 32; ++prefix) {
        if (MaskOf(prefix) == mask)
            return prefix;
    }
    return std::nullopt;
}

// Written by hand rather than by inet_ntop: the stream account names every stream by its
// camera's address at each refresh.
std::string Ipv4Network::AddressText(uint32_t address)
{
    char text[16];
    char* at = text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        at = std::to_chars(at, text + sizeof text, (address >> shift) & 0xff).ptr;
        if (shift > 0)
            *at++ = '.';
    }
    return std::string(text, at);
}

std::optional<uint32_t> Ipv4Network::ParseAddress(const std::string& text)
{
    in_addr in{};
    if (::inet_pton(AF_INET, text.c_str(), &in) != 1)
        return std::nullopt;
    return ntohl(in.s_addr);
}

std::optional<Ipv4Network> Ipv4Network::Parse(const std::string& text)
{
    const size_t slash = text.find('/');
    // Rejects a missing slash, an empty prefix and a prefix longer than two characters, so stoi
    // below never sees more than "99".
    if (slash == std::string::npos || slash + 1 == text.size() || text.size() - slash > 3)
        return std::nullopt;
    const std::string digits = text.substr(slash + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const auto address = ParseAddress(text.substr(0, slash));
    // Only digits remain by now, so stoi cannot throw here.
    const unsigned prefix = static_cast<unsigned>(std::stoi(digits));
    if (!address || prefix > 32)
        return std::nullopt;
    return Ipv4Network{*address, prefix};
}
