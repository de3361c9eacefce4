#pragma once

#include <wx/listctrl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class wxMenu;

// The list of adapters: one row per binding of the capture filter. A right click on the
// selected row, or the Menu key or Shift+F10 with a row selected, offers to switch its
// filter.
//
// The list holds its rows itself and hands the toolkit only the rows it draws (a virtual
// list), each text already shortened to its column, so that rows off screen and long texts
// (dozens of serial numbers) cost nothing at each change and paint.
class AdapterListCtrl : public wxListCtrl {
public:
    static constexpr size_t kColumns = 3;
    struct Row {
        // The binding index behind the row.
        long binding = 0;
        // Adapter name, filter status, connected devices.
        std::array<wxString, kColumns> cells;
        // The icon of the first column.
        int image = -1;
        // Shown in red: the filter is disabled with devices behind it.
        bool warning = false;
    };

    // What the list asks of, and reports to, the window it sits in; an empty function is
    // not asked.
    struct Owner {
        std::function<bool(uint64_t binding)> isBindingEnabled;
        std::function<bool(uint64_t binding)> canAssignCameraAddresses;
        std::function<void(uint64_t binding, bool enable)> configureBinding;
        std::function<void(uint64_t binding)> assignCameraAddresses;
        // Runs the context menu, whose own event loop runs its entry's work, as the window's
        // code, so that a request to close the window that comes due meanwhile waits for it.
        std::function<bool(const std::function<bool()>& handle)> runAsWindowCode;
    };

    AdapterListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                    Owner owner = {});
    ~AdapterListCtrl() override = default;

    // Replaces every row; the selection goes, as with the rows it was on.
    void SetRows(std::vector<Row> rows);
    // The whole text of a cell; the list shows it shortened when it is wider than its column.
    wxString GetCellText(long row, int column) const;
    // The binding index behind a row.
    long GetBinding(long row) const;

    int GetSelectedBinding() const { return selectedBinding; }

    // The context menu for the selected binding, or none when no row is selected: the entry
    // that switches its filter and, in host mode when a camera behind the adapter is outside
    // its network, a separator and "Assign Camera Addresses...".
    std::unique_ptr<wxMenu> CreateContextMenu() const;


private:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;
    // The room for a cell's text in pixels, as the list draws it.
    int TextRoom(long item, long column) const;

    void OnColumnClick(wxListEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnItemRightClick(wxListEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void ShowContextMenu(const wxPoint& where);
    void OnEnableFilterDriver(wxCommandEvent& event);
    void OnDisableFilterDriver(wxCommandEvent& event);
    void OnAssignCameraAddresses(wxCommandEvent& event);
    void ConfigureSelectedBinding(bool enable);

    // A cell's text as shown, and the room it was fitted to (-1: not yet fitted).
    struct Shown {
        wxString text;
        int room = -1;
    };

    Owner owner;
    int selectedBinding = -1;
    std::vector<Row> rows;
    mutable std::vector<std::array<Shown, kColumns>> shown;
    mutable wxItemAttr warningAttr;

    wxDECLARE_EVENT_TABLE();
};
