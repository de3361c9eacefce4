/*
 * Builds the adapter list's expected rows from a system document, reads back the rows a live list
 * shows, compares two row sets, and carries rows through a tab-separated file. Of and Shown fill
 * the same Row layout, so Same can check a frame's list against the file's rows. Write and Read
 * move rows between processes.
 */
#include "bench/BenchRows.h"

#include "adapters/AdapterDeviceMap.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <wx/tokenzr.h>

BenchRows::Rows BenchRows::Of(const nlohmann::ordered_json& document)
{
    // Every interface GUID of every device maps to that device's serial, so an adapter finds all
    // its devices' serials by its own GUID.
    AdapterDeviceMap devices;
    for (const auto& device : document["devices"]) {
        for (const auto& guid : device["interfaces"])
            devices.Add(guid.get<std::string>(), device["serial"].get<std::string>());
    }
    Rows rows;
    for (const auto& adapter : document["adapters"]) {
        const bool enabled = adapter["filterEnabled"].get<bool>();
        AdapterListCtrl::Row row;
        // The binding is the row's position in file order, so the third adapter gets binding 2.
        row.binding = static_cast<long>(rows.size());
        row.cells = {wxString::FromUTF8(adapter["name"].get<std::string>()), enabled ? "Enabled" : "Disabled",
                     wxString()};
        row.image = enabled ? 1 : 0;
        // An adapter without devices keeps an empty third cell and no warning; only one with
        // devices and a disabled filter is marked.
        if (const AdapterDeviceMap::Serials* serials = devices.Find(adapter["guid"].get<std::string>())) {
            row.cells[2] = wxString::FromUTF8(AdapterDeviceMap::Join(*serials));
            row.warning = !enabled;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

BenchRows::Rows BenchRows::Shown(const AdapterListCtrl& list)
{
    Rows rows;
    for (long index = 0; index < list.GetItemCount(); ++index) {
        AdapterListCtrl::Row row;
        row.binding = list.GetBinding(index);
        for (size_t column = 0; column < AdapterListCtrl::kColumns; ++column)
            row.cells[column] = list.GetCellText(index, static_cast<int>(column));
        wxListItem item;
        item.SetId(index);
        item.SetMask(wxLIST_MASK_IMAGE);
        list.GetItem(item);
        row.image = item.GetImage();
        // The warning comes back as red text, the same flag Of sets.
        row.warning = list.GetItemTextColour(index) == *wxRED;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool BenchRows::Same(const Rows& a, const Rows& b)
{
    const auto same = [](const AdapterListCtrl::Row& x, const AdapterListCtrl::Row& y) {
        return x.binding == y.binding && x.cells == y.cells && x.image == y.image && x.warning == y.warning;
    };
    // The four-iterator form makes row sets of different lengths unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

void BenchRows::Write(const Rows& rows, const std::string& path)
{
    std::ofstream out(path);
    for (const auto& row : rows) {
        // The bool is written as 0 or 1 by the stream's default formatting, which Read matches
        // against "1".
        out << row.binding << '\t' << row.image << '\t' << row.warning;
        for (const auto& cell : row.cells)
            out << '\t' << cell.utf8_string();
        out << '\n';
    }
    // The stream is checked once, after all rows, so any failed write throws here.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

BenchRows::Rows BenchRows::Read(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    Rows rows;
    for (std::string line; std::getline(in, line);) {
        const wxArrayString fields = wxSplit(wxString::FromUTF8(line), '\t', 0);
        // A line must split into exactly the three leading fields plus one per column; a cell
        // holding a tab splits further and the line is rejected.
        if (fields.size() != 3 + AdapterListCtrl::kColumns)
            throw std::runtime_error("a damaged row in " + path);
        AdapterListCtrl::Row row;
        fields[0].ToLong(&row.binding);
        long image = -1;
        fields[1].ToLong(&image);
        row.image = static_cast<int>(image);
        row.warning = fields[2] == "1";
        for (size_t column = 0; column < row.cells.size(); ++column)
            row.cells[column] = fields[3 + column];
        rows.push_back(std::move(row));
    }
    return rows;
}
