// The main window in host mode: a red line for each camera stream that lost packets since
// the previous refresh, and the adapters they come in on marked in the list.
#include "app/MainFrame.h"

#include "app/LogStyle.h"
#include "text/Utf8Text.h"

#include <set>

void MainFrame::WatchStreamLoss(FilterSource filter)
{
    streamLoss = StreamLossWatch(std::move(filter));
}

void MainFrame::ShowStreamLoss(std::vector<AdapterListCtrl::Row>& rows)
{
    std::set<std::string> interfaces;
    for (const auto& [binding, interface] : bindingInterfaces)
        interfaces.insert(interface);
    // Simulated adapters have no streams to account for.
    if (interfaces.empty())
        return;
    const StreamLossWatch::Report report = streamLoss.Refresh({interfaces.begin(), interfaces.end()});
    for (const std::string& line : report.lines)
        AppendToLog(wxString::FromUTF8(Utf8Text::Escaped(line)) + "\n", LogStyle::Error());
    for (AdapterListCtrl::Row& row : rows) {
        const auto interface = bindingInterfaces.find(static_cast<uint64_t>(row.binding));
        if (interface == bindingInterfaces.end() || !report.losingAdapters.count(interface->second))
            continue;
        row.cells[2] = row.cells[2].empty() ? wxString("Losing packets") : row.cells[2] + " (losing packets)";
        row.warning = true;
    }
}
