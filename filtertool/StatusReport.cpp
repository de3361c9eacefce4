/*
 * Builds the human-readable status report. Select narrows a snapshot to the named adapters. Table
 * prints the install state, an aligned table of adapters and, when any selected adapter has
 * streams, a second table of per-stream counters. Select is also what --json prints, so both
 * outputs list the same adapters.
 */
#include "filtertool/StatusReport.h"

#include "text/TextTable.h"

#include "xdpfilter/SnapshotJson.h"

#include <algorithm>

namespace {

using Row = std::vector<std::string>;

std::string Program(const AdapterFilter& adapter)
{
    // For example, name "counter" with id 42 gives "counter (id 42)", and no name gives "id 42".
    if (adapter.programId == 0)
        return "-";
    const std::string id = "id " + std::to_string(adapter.programId);
    return adapter.programName.empty() ? id : adapter.programName + " (" + id + ")";
}

std::string Filter(const AdapterFilter& adapter)
{
    // attached decides first. Otherwise a nonzero program id means some other program holds the
    // adapter.
    return adapter.attached ? "on" : adapter.programId != 0 ? "off (another XDP program)" : "off";
}

Row StreamRow(const std::string& interface, const StreamCounters& s)
{
    Row row{interface, SnapshotJson::AddressText(s.camera), std::to_string(s.port)};
    // The nine counters must stay in the order of the stream table's header in Table: 3 leading
    // columns plus 9 makes its 12.
    for (const uint64_t value : {s.packets, s.bytes, s.blocksBegun, s.blocksEnded, s.leaders, s.trailers,
                                 s.packetsMissing, s.blocksMissing, s.packetsLate})
        row.push_back(std::to_string(value));
    return row;
}

}  // namespace

FilterSnapshot StatusReport::Select(const FilterSnapshot& snapshot, const std::vector<std::string>& only)
{
    // The copy keeps every field but adapters, which is replaced only when names are given.
    FilterSnapshot selected = snapshot;
    if (only.empty())
        return selected;
    selected.adapters.clear();
    // The output follows the order of only, not the snapshot's, and a name given twice appears
    // twice. A name missing from the snapshot gets a default-constructed entry that carries only
    // the name.
    for (const std::string& name : only) {
        const auto found = std::find_if(snapshot.adapters.begin(), snapshot.adapters.end(),
                                        [&name](const AdapterFilter& adapter) { return adapter.interface == name; });
        AdapterFilter adapter;
        adapter.interface = name;
        selected.adapters.push_back(found == snapshot.adapters.end() ? adapter : *found);
    }
    return selected;
}

std::string StatusReport::Table(const FilterSnapshot& snapshot, const std::vector<std::string>& only)
{
    const FilterSnapshot selected = Select(snapshot, only);
    std::string text = std::string("capture filter: ") + (selected.installed ? "installed" : "not installed") + "\n";
    std::vector<Row> adapters{{"INTERFACE", "FILTER", "XDP PROGRAM"}};
    std::vector<Row> streams{{"INTERFACE", "CAMERA", "PORT", "PACKETS", "BYTES", "BLOCKS", "ENDED", "LEADERS",
                              "TRAILERS", "MISSING", "BLOCKS MISSING", "LATE"}};
    for (const AdapterFilter& adapter : selected.adapters) {
        adapters.push_back({adapter.interface, Filter(adapter), Program(adapter)});
        for (const StreamCounters& stream : adapter.streams)
            streams.push_back(StreamRow(adapter.interface, stream));
    }
    text += "\n" + TextTable::Aligned(std::move(adapters));
    // A size of 1 means only the header, so the stream table is left out. The adapter table is
    // always printed, even when it has only its header.
    if (streams.size() > 1)
        text += "\n" + TextTable::Aligned(std::move(streams));
    return text;
}
