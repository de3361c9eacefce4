/*
 * A virtual wxListCtrl that holds its own rows, together with a parallel cache of each cell's
 * fitted text, and leaves every binding decision to its Owner callbacks. SetRows replaces the rows
 * and carries over cached cells whose text stayed the same. The OnGetItem overrides then read the
 * rows lazily as the toolkit paints, refitting a cell only when its room has changed. Selection
 * events keep selectedBinding, which the context menu and its entries act on. A right click and
 * the keyboard both reach ShowContextMenu, and the menu entries pass the binding to
 * configureBinding or assignCameraAddresses.
 */
#include "adapters/AdapterListCtrl.h"

#include "adapters/AdapterListIds.h"
#include "adapters/CellText.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/menu.h>

#include <algorithm>
#include <utility>

namespace {
// The generic list's margins around a cell's text and between an icon and the text.
const int kCellMargins = 8;
const int kIconMargin = 5;
}  // namespace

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
                                 Owner owner)
    : wxListCtrl(parent, id, pos, size, style | wxLC_VIRTUAL, wxDefaultValidator, "listCtrl"), owner(std::move(owner))
{
    // Returned by OnGetItemAttr for warning rows; the field is mutable because that override is
    // const.
    warningAttr.SetTextColour(*wxRED);
}

void AdapterListCtrl::SetRows(std::vector<Row> newRows)
{
    DeleteAllItems();
    // A cell whose text stays keeps its fitted text: a refresh refits only what changed.
    std::vector<std::array<Shown, kColumns>> kept(newRows.size());
    // Rows are compared index by index only where both lists have one. A changed cell, or a row
    // past the old count, gets a default Shown with room -1, which forces a fit at its first
    // paint. For example, with 5 old rows and 7 new ones, rows 0 to 4 may keep cells, and rows 5
    // and 6 are fitted fresh.
    for (size_t row = 0; row < std::min(rows.size(), newRows.size()); ++row) {
        for (size_t column = 0; column < kColumns; ++column) {
            if (newRows[row].cells[column] == rows[row].cells[column])
                kept[row][column] = std::move(shown[row][column]);
        }
    }
    rows = std::move(newRows);
    shown = std::move(kept);
    // The virtual list learns only the count; texts are fetched for each drawn row through
    // OnGetItemText.
    SetItemCount(static_cast<long>(rows.size()));
    Refresh();
}

wxString AdapterListCtrl::GetCellText(long row, int column) const
{
    // at() throws std::out_of_range for a row or column past the stored rows instead of reading
    // past them.
    return rows.at(static_cast<size_t>(row)).cells.at(static_cast<size_t>(column));
}

long AdapterListCtrl::GetBinding(long row) const
{
    return rows.at(static_cast<size_t>(row)).binding;
}

wxString AdapterListCtrl::OnGetItemText(long item, long column) const
{
    // shown has one entry per row because SetRows sets it together with rows.
    Shown& cell = shown.at(static_cast<size_t>(item)).at(static_cast<size_t>(column));
    const int room = TextRoom(item, column);
    // The room changes when the column is resized or the row's icon changes. With the same room,
    // the cached text is returned without measuring.
    if (cell.room != room) {
        // The rows are drawn in the list's font.
        wxClientDC dc(const_cast<AdapterListCtrl*>(this));
        dc.SetFont(GetFont());
        cell.text = CellText::Fit(GetCellText(item, static_cast<int>(column)), dc, room);
        cell.room = room;
    }
    return cell.text;
}

int AdapterListCtrl::OnGetItemColumnImage(long item, long column) const
{
    // Only column 0 carries the row's icon; -1 tells the toolkit there is none.
    return column == 0 ? rows.at(static_cast<size_t>(item)).image : -1;
}

wxItemAttr* AdapterListCtrl::OnGetItemAttr(long item) const
{
    return rows.at(static_cast<size_t>(item)).warning ? &warningAttr : nullptr;
}

int AdapterListCtrl::TextRoom(long item, long column) const
{
    // For example, a 200-pixel column with a 16-pixel icon leaves 200 - 8 - (16 + 5) = 171 pixels;
    // without an icon or a small image list it leaves 192.
    int room = GetColumnWidth(static_cast<int>(column)) - kCellMargins;
    const int image = OnGetItemColumnImage(item, column);
    int imageWidth = 0;
    int imageHeight = 0;
    if (image >= 0 && GetImageList(wxIMAGE_LIST_SMALL) &&
        GetImageList(wxIMAGE_LIST_SMALL)->GetSize(image, imageWidth, imageHeight))
        room -= imageWidth + kIconMargin;
    return room;
}

std::unique_ptr<wxMenu> AdapterListCtrl::CreateContextMenu() const
{
    // With no row selected there is no binding to act on.
    if (!owner.isBindingEnabled || selectedBinding < 0)
        return nullptr;
    const auto binding = static_cast<uint64_t>(selectedBinding);
    auto menu = std::make_unique<wxMenu>();
    // The owner's answer picks exactly one of the enable and disable entries.
    if (owner.isBindingEnabled(binding))
        menu->Append(ID_DISABLE_FILTER_DRIVER, "&Disable filter driver", wxEmptyString);
    else
        menu->Append(ID_ENABLE_FILTER_DRIVER, "&Enable filter driver", wxEmptyString);
    // An empty canAssignCameraAddresses leaves the entry out, just as a false answer does.
    if (owner.canAssignCameraAddresses && owner.canAssignCameraAddresses(binding)) {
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
    // The binding index, not the row index, is kept, narrowed from long to int, so the menu
    // entries act on the binding.
    selectedBinding = static_cast<int>(GetBinding(event.GetIndex()));
}

void AdapterListCtrl::OnItemDeselected(wxListEvent&)
{
    selectedBinding = -1;
}

void AdapterListCtrl::OnItemRightClick(wxListEvent& event)
{
    ShowContextMenu(event.GetPoint());
}

void AdapterListCtrl::OnCharHook(wxKeyEvent& event)
{
    // The keyboard's way to the menu of a right click: the Menu key and Shift+F10.
    const int key = event.GetKeyCode();
    // The modifiers must match exactly, so Ctrl+Menu or Ctrl+Shift+F10 fall through to Skip like
    // any other key.
    const bool menuKey = (key == WXK_MENU || key == WXK_WINDOWS_MENU) && event.GetModifiers() == wxMOD_NONE;
    const bool shiftF10 = key == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT;
    if (!menuKey && !shiftF10) {
        event.Skip();
        return;
    }
    // The first selected row anchors the menu. With no row selected, or no rectangle for it, the
    // key is consumed and no menu opens.
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    wxRect rowArea;
    if (row < 0 || !GetItemRect(row, rowArea))
        return;
    // The menu opens at the row's bottom edge, indented by the row's height: a row with left 0,
    // height 20 and bottom 59 gives (20, 59).
    ShowContextMenu(wxPoint(rowArea.GetLeft() + rowArea.GetHeight(), rowArea.GetBottom()));
}

void AdapterListCtrl::ShowContextMenu(const wxPoint& where)
{
    const auto menu = CreateContextMenu();
    if (!menu)
        return;
    // With runAsWindowCode given, the popup's nested event loop counts as the window's running
    // code, and PopupMenu's result is returned through it.
    if (owner.runAsWindowCode)
        owner.runAsWindowCode([&] { return PopupMenu(menu.get(), where); });
    else
        PopupMenu(menu.get(), where);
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
    // selectedBinding is read when the entry is chosen; if a deselection came in meanwhile, it is
    // -1 and nothing is asked of the owner.
    if (owner.assignCameraAddresses && selectedBinding >= 0)
        owner.assignCameraAddresses(static_cast<uint64_t>(selectedBinding));
}

void AdapterListCtrl::ConfigureSelectedBinding(bool enable)
{
    if (owner.configureBinding && selectedBinding >= 0)
        owner.configureBinding(static_cast<uint64_t>(selectedBinding), enable);
}
