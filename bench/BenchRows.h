#pragma once

#include "adapters/AdapterListCtrl.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The adapter list's rows for a simulated system, made from the system file's text alone:
// the ready-made rows the bare frame shows, so that its list costs what the widget costs.
class BenchRows {
public:
    using Rows = std::vector<AdapterListCtrl::Row>;

    // The rows the main window shows for `document` (no host mode): every adapter in file
    // order, with its devices' serials and the warning of a disabled filter with devices.
    static Rows Of(const nlohmann::ordered_json& document);
    // The rows a list shows.
    static Rows Shown(const AdapterListCtrl& list);
    static bool Same(const Rows& a, const Rows& b);
    // The rows in a file of their own (one line per row, fields separated by tabs), so that
    // a child process gets them without the system file's parsing in its memory.
    static void Write(const Rows& rows, const std::string& path);
    static Rows Read(const std::string& path);
};
