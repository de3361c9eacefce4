/*
 * Lists the interfaces that are up, one Entry per name, sorted by kernel index, and filters that
 * list three ways. Up() does the only read of getifaddrs, and each filter calls it anew, so two
 * filters called in turn may see different states of the machine.
 */
#include "netcheck/InterfaceList.h"

#include <algorithm>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

// Pairs an entry with its kernel index, which is kept only for the sort.
struct Indexed {
    unsigned index;
    InterfaceList::Entry entry;
};

}  // namespace

std::vector<InterfaceList::Entry> InterfaceList::Up()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    // getifaddrs names an interface once per address.
    std::vector<Indexed> found;
    for (const ifaddrs* at = list; at; at = at->ifa_next) {
        // Flags are tested per entry, so an interface is kept once any of its entries says it is
        // up.
        if (!at->ifa_name || !(at->ifa_flags & IFF_UP))
            continue;
        auto same = std::find_if(found.begin(), found.end(),
                                 [&](const Indexed& known) { return known.entry.name == at->ifa_name; });
        if (same == found.end()) {
            // Loopback is taken from the first up entry of the name only.
            const bool loopback = (at->ifa_flags & IFF_LOOPBACK) != 0;
            // if_nametoindex gives 0 for a name that no longer exists, so such an interface sorts
            // first.
            same = found.insert(found.end(), {::if_nametoindex(at->ifa_name), {at->ifa_name, loopback, false}});
        }
        if (at->ifa_addr && at->ifa_addr->sa_family == AF_INET)
            same->entry.ipv4 = true;
    }
    ::freeifaddrs(list);
    // stable_sort keeps getifaddrs order among equal indexes, such as several zeros.
    std::stable_sort(found.begin(), found.end(), [](const Indexed& a, const Indexed& b) { return a.index < b.index; });
    std::vector<Entry> entries;
    for (auto& indexed : found)
        entries.push_back(std::move(indexed.entry));
    return entries;
}

std::vector<std::string> InterfaceList::UpExceptLoopback()
{
    std::vector<std::string> names;
    for (const Entry& entry : Up()) {
        if (!entry.loopback)
            names.push_back(entry.name);
    }
    return names;
}

std::vector<std::string> InterfaceList::CameraCarriers()
{
    std::vector<std::string> names;
    for (const Entry& entry : Up()) {
        if (CarriesCameras(entry))
            names.push_back(entry.name);
    }
    return names;
}

std::vector<std::string> InterfaceList::UpWithIpv4()
{
    std::vector<std::string> names;
    for (const Entry& entry : Up()) {
        if (entry.ipv4)
            names.push_back(entry.name);
    }
    return names;
}
