#include "xdpfilter/KernelSnapshot.h"

#include "xdpfilter/AttachedProgram.h"
#include "xdpfilter/FilterPaths.h"
#include "xdpfilter/StreamMapReader.h"

#include <net/if.h>

#include <map>

bool KernelSnapshot::Read(const FilterPins& pins, FilterSnapshot& snapshot, std::string& problem)
{
    snapshot = {};
    snapshot.installed = pins.Installed();
    std::map<unsigned, size_t> adapterOf;
    if (struct if_nameindex* all = ::if_nameindex()) {
        std::map<unsigned, std::string> byIndex;
        for (const struct if_nameindex* entry = all; entry->if_index != 0; ++entry)
            byIndex[entry->if_index] = entry->if_name;
        ::if_freenameindex(all);
        for (const auto& [index, name] : byIndex) {
            const AttachedProgram program = AttachedProgram::Xdp(index);
            AdapterFilter adapter;
            adapter.interface = name;
            adapter.programId = program.id;
            adapter.programName = program.name;
            adapter.attached = program.Is(FilterNames::kXdpProgram);
            adapterOf[index] = snapshot.adapters.size();
            snapshot.adapters.push_back(adapter);
        }
    }
    if (!snapshot.installed)
        return true;
    std::vector<StreamMapReader::Entry> entries;
    if (!StreamMapReader::ReadPinned(pins.Streams(), entries, problem))
        return false;
    for (const auto& entry : entries) {
        const auto adapter = adapterOf.find(entry.ifindex);
        if (adapter != adapterOf.end())  // else its interface is gone, and its counters with it
            snapshot.adapters[adapter->second].streams.push_back(entry.counters);
    }
    return true;
}
