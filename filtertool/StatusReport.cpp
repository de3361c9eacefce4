#include "filtertool/StatusReport.h"

#include "text/Utf8Text.h"

#include "xdpfilter/SnapshotJson.h"

#include <algorithm>

namespace {

using Row = std::vector<std::string>;

// Columns two spaces apart, each as wide as its widest cell; no spaces at a line's end.
std::string Columns(const std::vector<Row>& rows)
{
    std::vector<size_t> widths;
    for (const Row& row : rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    }
    std::string text;
    for (const Row& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i)
            line += row[i] + std::string(i + 1 < row.size() ? widths[i] - row[i].size() + 2 : 0, ' ');
        text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    return text;
}

std::string Program(const AdapterFilter& adapter)
{
    if (adapter.programId == 0)
        return "-";
    const std::string id = "id " + std::to_string(adapter.programId);
    return adapter.programName.empty() ? id : adapter.programName + " (" + id + ")";
}

std::string Filter(const AdapterFilter& adapter)
{
    return adapter.attached ? "on" : adapter.programId != 0 ? "off (another XDP program)" : "off";
}

Row StreamRow(const std::string& interface, const StreamCounters& s)
{
    Row row{interface, SnapshotJson::AddressText(s.camera), std::to_string(s.port)};
    for (const uint64_t value : {s.packets, s.bytes, s.blocksBegun, s.blocksEnded, s.leaders, s.trailers,
                                 s.packetsMissing, s.blocksMissing, s.packetsLate})
        row.push_back(std::to_string(value));
    return row;
}

}  // namespace

FilterSnapshot StatusReport::Select(const FilterSnapshot& snapshot, const std::vector<std::string>& only)
{
    FilterSnapshot selected = snapshot;
    if (only.empty())
        return selected;
    selected.adapters.clear();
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
        // A name may be any bytes; the table shows it as text.
        const std::string shown = Utf8Text::Escaped(adapter.interface);
        adapters.push_back({shown, Filter(adapter), Program(adapter)});
        for (const StreamCounters& stream : adapter.streams)
            streams.push_back(StreamRow(shown, stream));
    }
    text += "\n" + Columns(adapters);
    if (streams.size() > 1)
        text += "\n" + Columns(streams);
    return text;
}
