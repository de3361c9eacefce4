/*
 * Builds a frame that looks like the main window but shows fixed rows: the same menus, icons,
 * widgets, minimum size and stored geometry, with an empty owner, so the list has no frame
 * operations behind it.
 */
#include "bench/BareFrame.h"

#include "app/MainWindowWidgets.h"
#include "app/WindowGeometry.h"
#include "resources/AdapterIcons.h"
#include "resources/AppIcon.h"

#include <wx/panel.h>
#include <wx/sizer.h>

BareFrame::BareFrame(const wxString& title, std::vector<AdapterListCtrl::Row> rows)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame")
{
    MainWindowWidgets::CreateMenus(*this);
    SetIcon(AppIcon::Get());
    // Disabled icon first and enabled second, matching a row's image index of 0 or 1.
    adapterImageList.Create(16, 16, true);
    adapterImageList.Add(AdapterIcons::FilterDisabled());
    adapterImageList.Add(AdapterIcons::FilterEnabled());
    const MainWindowWidgets widgets = MainWindowWidgets::Create(*this, adapterImageList, {});
    widgets.adapterList->SetRows(std::move(rows));
    SetSizeHints(800, 480);
    widgets.panel->SetSizer(widgets.CreateSizers().release());
    SetSize(WindowGeometry("MainFrame").Read(wxRect(0, 0, 800, 480)), wxSIZE_AUTO);
}
