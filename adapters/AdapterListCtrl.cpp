#include "adapters/AdapterListCtrl.h"

#include "app/MainFrame.h"
#include "app/WindowIds.h"

#include <wx/menu.h>

// clang-format off
wxBEGIN_EVENT_TABLE(AdapterListCtrl, wxListCtrl)
    EVT_LIST_COL_CLICK(ID_ADAPTER_LIST, AdapterListCtrl::OnColumnClick)
    EVT_LIST_ITEM_SELECTED(ID_ADAPTER_LIST, AdapterListCtrl::OnItemSelected)
    EVT_LIST_ITEM_DESELECTED(ID_ADAPTER_LIST, AdapterListCtrl::OnItemDeselected)
    EVT_LIST_ITEM_RIGHT_CLICK(ID_ADAPTER_LIST, AdapterListCtrl::OnItemRightClick)
    EVT_CHAR_HOOK(AdapterListCtrl::OnCharHook)
    EVT_MENU(ID_ENABLE_FILTER_DRIVER, AdapterListCtrl::OnEnableFilterDriver)
    EVT_MENU(ID_DISABLE_FILTER_DRIVER, AdapterListCtrl::OnDisableFilterDriver)
    EVT_MENU(ID_ASSIGN_CAMERA_ADDRESSES, AdapterListCtrl::OnAssignCameraAddresses)
wxEND_EVENT_TABLE()
// clang-format on

AdapterListCtrl::AdapterListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 MainFrame* owner)
    : wxListCtrl(parent, id, pos, size, style, wxDefaultValidator, "listCtrl"), owner(owner)
{
}

std::unique_ptr<wxMenu> AdapterListCtrl::CreateContextMenu() const
{
    // With no row selected there is no binding to act on.
    if (!owner || selectedBinding < 0)
        return nullptr;
    auto menu = std::make_unique<wxMenu>();
    if (owner->IsBindingEnabled(static_cast<uint64_t>(selectedBinding)))
        menu->Append(ID_DISABLE_FILTER_DRIVER, "&Disable filter driver", wxEmptyString);
    else
        menu->Append(ID_ENABLE_FILTER_DRIVER, "&Enable filter driver", wxEmptyString);
    if (owner->CanAssignCameraAddresses(static_cast<uint64_t>(selectedBinding))) {
        menu->AppendSeparator();
        menu->Append(ID_ASSIGN_CAMERA_ADDRESSES, "&Assign Camera Addresses...", wxEmptyString);
    }
    return menu;
}

void AdapterListCtrl::OnColumnClick(wxListEvent&)
{
    // Header clicks do not sort: rows stay in binding order.
}

void AdapterListCtrl::OnItemSelected(wxListEvent& event)
{
    selectedBinding = static_cast<int>(event.GetData());
}

void AdapterListCtrl::OnItemDeselected(wxListEvent&)
{
    selectedBinding = -1;
}

void AdapterListCtrl::OnItemRightClick(wxListEvent& event)
{
    if (const auto menu = CreateContextMenu())
        PopupMenu(menu.get(), event.GetPoint());
}

void AdapterListCtrl::OnCharHook(wxKeyEvent& event)
{
    // The keyboard's way to the menu of a right click: the Menu key and Shift+F10.
    const int key = event.GetKeyCode();
    const bool menuKey = (key == WXK_MENU || key == WXK_WINDOWS_MENU) && event.GetModifiers() == wxMOD_NONE;
    const bool shiftF10 = key == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT;
    if (!menuKey && !shiftF10) {
        event.Skip();
        return;
    }
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    wxRect rowArea;
    if (row < 0 || !GetItemRect(row, rowArea))
        return;
    if (const auto menu = CreateContextMenu())
        PopupMenu(menu.get(), rowArea.GetLeft() + rowArea.GetHeight(), rowArea.GetBottom());
}

void AdapterListCtrl::OnEnableFilterDriver(wxCommandEvent&)
{
    ConfigureSelectedBinding(true);
}

void AdapterListCtrl::OnDisableFilterDriver(wxCommandEvent&)
{
    ConfigureSelectedBinding(false);
}

void AdapterListCtrl::OnAssignCameraAddresses(wxCommandEvent&)
{
    if (owner && selectedBinding >= 0)
        owner->AssignCameraAddresses(static_cast<uint64_t>(selectedBinding));
}

void AdapterListCtrl::ConfigureSelectedBinding(bool enable)
{
    if (owner && selectedBinding >= 0)
        owner->ConfigureBinding(static_cast<uint64_t>(selectedBinding), enable);
}
