/*
 * Turns the kernel's getifaddrs() list into one Interface per name, with its up and loopback flags
 * and each IPv4 address it carries as a network. List() reads the live list and frees it. From()
 * does the grouping, so it can run on a list built by hand.
 */
#include "netcheck/InterfaceAddresses.h"

#include <algorithm>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

std::vector<InterfaceAddresses::Interface> InterfaceAddresses::List()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    // From only reads the list, so it has to run before freeifaddrs releases it.
    auto interfaces = From(list);
    ::freeifaddrs(list);
    return interfaces;
}

std::vector<InterfaceAddresses::Interface> InterfaceAddresses::From(const ifaddrs* list)
{
    std::vector<Interface> interfaces;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        // getifaddrs yields one entry per address, so an interface seen before has its flags and
        // addresses merged into its first record. The linear search keeps the order in which names
        // first appear.
        auto known = std::find_if(interfaces.begin(), interfaces.end(),
                                  [entry](const Interface& i) { return i.name == entry->ifa_name; });
        if (known == interfaces.end())
            known = interfaces.insert(interfaces.end(), Interface{entry->ifa_name, false, false, {}});
        // The flags are ORed, so any entry of the interface that carries a flag sets it.
        known->up = known->up || (entry->ifa_flags & IFF_UP);
        known->loopback = known->loopback || (entry->ifa_flags & IFF_LOOPBACK);
        // Entries without an IPv4 address or a netmask, such as link-layer ones, still count for
        // the flags above but add no network.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_netmask)
            continue;
        const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        const uint32_t mask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        known->networks.push_back({address, Ipv4Network::PrefixOf(mask).value_or(32)});
    }
    return interfaces;
}
