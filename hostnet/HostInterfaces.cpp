/*
 * Builds the machine's interface list from a getifaddrs() chain. Entries are merged by name into
 * one HostInterface each: a link-layer entry gives the index and hardware address, an IPv4 entry
 * gives address, netmask and broadcast, and an IPv6 entry gives its text. Interfaces without a
 * link-layer entry then get their index from if_nametoindex. The list is sorted by index, and each
 * interface gets an InterfaceGuid, marked shared when a lower-index interface already has its
 * hardware address. List only wraps From between getifaddrs and freeifaddrs.
 */
#include "hostnet/HostInterfaces.h"

#include "hostnet/InterfaceGuid.h"
#include "text/Utf8Text.h"

#include <algorithm>
#include <map>
#include <set>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

uint32_t Ipv4Of(const sockaddr* address)
{
    return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

}  // namespace

bool HostInterface::up() const
{
    return flags & IFF_UP;
}

bool HostInterface::loopback() const
{
    return flags & IFF_LOOPBACK;
}

bool HostInterface::broadcast() const
{
    return flags & IFF_BROADCAST;
}

std::string HostInterface::AddressText(uint32_t address)
{
    in_addr in{};
    in.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}

std::string HostInterface::displayName() const
{
    // IPv4 addresses come first, then the IPv6 texts, each in the order From added them, joined by
    // ", ".
    std::string addresses;
    for (const auto& address : ipv4)
        addresses += (addresses.empty() ? "" : ", ") + AddressText(address.address);
    for (const auto& address : ipv6)
        addresses += (addresses.empty() ? "" : ", ") + address;
    const std::string shown = Utf8Text::Escaped(name);
    return addresses.empty() ? shown : shown + " (" + addresses + ")";
}

std::vector<HostInterface> HostInterfaces::From(const ifaddrs* list)
{
    std::map<std::string, HostInterface> byName;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        // operator[] creates the interface the first time a name is seen, so even an entry without
        // an address makes it appear; name and flags are rewritten from every entry of that name.
        HostInterface& host = byName[entry->ifa_name];
        host.name = entry->ifa_name;
        host.flags = entry->ifa_flags;
        const sockaddr* address = entry->ifa_addr;
        if (!address)
            continue;
        if (address->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(address);
            host.index = static_cast<unsigned>(link->sll_ifindex);
            // sll_halen is clipped to the size of sll_addr, so a larger reported length never
            // reads past the array.
            const size_t length = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
            host.hardwareAddress.assign(link->sll_addr, link->sll_addr + length);
        } else if (address->sa_family == AF_INET) {
            HostInterface::Ipv4 ipv4;
            ipv4.address = Ipv4Of(address);
            // The netmask stays 0 when it is absent or is not IPv4.
            if (entry->ifa_netmask && entry->ifa_netmask->sa_family == AF_INET)
                ipv4.netmask = Ipv4Of(entry->ifa_netmask);
            // ifa_broadaddr shares its place with the peer address of point-to-point links;
            // an address added without one (`ip addr add` without `brd`) shows 0.0.0.0, which
            // as a destination would mean this machine itself.
            if ((entry->ifa_flags & IFF_BROADCAST) && entry->ifa_broadaddr &&
                entry->ifa_broadaddr->sa_family == AF_INET && Ipv4Of(entry->ifa_broadaddr) != 0) {
                ipv4.broadcast = Ipv4Of(entry->ifa_broadaddr);
                ipv4.hasBroadcast = true;
            }
            host.ipv4.push_back(ipv4);
        } else if (address->sa_family == AF_INET6) {
            char text[INET6_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
            host.ipv6.push_back(text);
        }
    }
    std::vector<HostInterface> interfaces;
    // The map hands names out in sorted order, so the stable sort leaves interfaces of equal index
    // in name order, for example two left at index 0.
    for (auto& [name, host] : byName) {
        if (host.index == 0)
            host.index = ::if_nametoindex(name.c_str());  // an interface without a link-layer entry
        interfaces.push_back(std::move(host));
    }
    std::stable_sort(interfaces.begin(), interfaces.end(),
                     [](const HostInterface& a, const HostInterface& b) { return a.index < b.index; });
    // This runs in index order, so the first holder of an address gets the plain MAC GUID and
    // later holders get their name appended. Empty or all-zero addresses are never inserted and
    // always take the name form.
    std::set<std::vector<uint8_t>> seen;
    for (auto& host : interfaces) {
        const bool shared =
            InterfaceGuid::IsHardwareAddress(host.hardwareAddress) && !seen.insert(host.hardwareAddress).second;
        host.guid = InterfaceGuid::Derive(host.hardwareAddress, host.name, shared);
    }
    return interfaces;
}

std::vector<HostInterface> HostInterfaces::List()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    // From copies everything it needs into strings and vectors before freeifaddrs releases the
    // chain.
    std::vector<HostInterface> interfaces = From(list);
    ::freeifaddrs(list);
    return interfaces;
}
