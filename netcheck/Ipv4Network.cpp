#include "netcheck/Ipv4Network.h"

#include <arpa/inet.h>

#include <algorithm>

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
    return prefix == 0 ? 0 : prefix >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefix);
}

std::optional<unsigned> Ipv4Network::PrefixOf(uint32_t mask)
{
    for (unsigned prefix = 0; prefix <= 32; ++prefix) {
        if (MaskOf(prefix) == mask)
            return prefix;
    }
    return std::nullopt;
}

std::string Ipv4Network::AddressText(uint32_t address)
{
    in_addr in{};
    in.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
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
    if (slash == std::string::npos || slash + 1 == text.size() || text.size() - slash > 3)
        return std::nullopt;
    const std::string digits = text.substr(slash + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const auto address = ParseAddress(text.substr(0, slash));
    const unsigned prefix = static_cast<unsigned>(std::stoi(digits));
    if (!address || prefix > 32)
        return std::nullopt;
    return Ipv4Network{*address, prefix};
}
