#pragma once

#include <wx/listctrl.h>

#include <memory>

class MainFrame;
class wxMenu;

// The list of adapters: one row per binding of the capture filter, with the binding index
// as item data. A right click on the selected row, or the Menu key or Shift+F10 with a row
// selected, offers to switch its filter.
class AdapterListCtrl : public wxListCtrl {
public:
    AdapterListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                    MainFrame* owner);
    ~AdapterListCtrl() override = default;

    int GetSelectedBinding() const { return selectedBinding; }

    // The context menu for the selected binding, or none when no row is selected: the entry
    // that switches its filter and, in host mode when a camera behind the adapter is outside
    // its network, a separator and "Assign Camera Addresses...".
    std::unique_ptr<wxMenu> CreateContextMenu() const;

private:
    void OnColumnClick(wxListEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnItemRightClick(wxListEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnEnableFilterDriver(wxCommandEvent& event);
    void OnDisableFilterDriver(wxCommandEvent& event);
    void OnAssignCameraAddresses(wxCommandEvent& event);
    void ConfigureSelectedBinding(bool enable);

    MainFrame* owner;
    int selectedBinding = -1;

    wxDECLARE_EVENT_TABLE();
};
