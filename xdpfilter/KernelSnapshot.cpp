/*
 * Builds the snapshot from the kernel in three steps. Installed comes from the pins. Each
 * interface in the link dump then becomes one adapter, in index order, with its XDP program's id
 * and name. Last, each stream in the pinned map is appended to its interface's adapter. adapterOf
 * maps an interface index to that adapter's position in the list, so a stream finds its adapter
 * without a search.
 */
#include "xdpfilter/KernelSnapshot.h"

#include "xdpfilter/AttachedProgram.h"
#include "xdpfilter/FilterPaths.h"
#include "xdpfilter/LinkXdpIds.h"
#include "xdpfilter/StreamMapReader.h"

#include <map>

bool KernelSnapshot::Read(const FilterPins& pins, FilterSnapshot& snapshot, std::string& problem)
{
    snapshot = {};
    snapshot.installed = pins.Installed();
    std::map<unsigned, LinkXdpIds::Link> links;
    if (!LinkXdpIds::Read(links, problem))
        return false;
    std::map<unsigned, size_t> adapterOf;
    for (const auto& [index, link] : links) {
        const AttachedProgram program{link.programId, AttachedProgram::NameOf(link.programId)};
        AdapterFilter adapter;
        adapter.interface = link.name;
        adapter.programId = program.id;
        adapter.programName = program.name;
        // Attached only when the program's name matches the filter's own; another program on the
        // interface still has its id and name recorded.
        adapter.attached = program.Is(FilterNames::kXdpProgram);
        adapterOf[index] = snapshot.adapters.size();
        snapshot.adapters.push_back(adapter);
    }
    // Without the pins there is no streams map to read, so the adapters alone are the whole
    // answer.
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
