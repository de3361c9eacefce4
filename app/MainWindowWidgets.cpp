/*
 * Builds the main window's menu bar, its panel of widgets and the sizers that lay them out. Create
 * makes every widget a child of one panel and returns plain pointers to them, with the toolkit's
 * parent windows owning them. CreateSizers then arranges those same pointers, so it must run on a
 * MainWindowWidgets that Create filled. The caller attaches the returned sizer to the panel,
 * handing it over.
 */
#include "app/MainWindowWidgets.h"

#include "app/WindowIds.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <utility>

namespace {
// Least width of the Filter Driver Status column; the header's own text may ask for more.
constexpr int kStatusColumnWidth = 120;
}  // namespace

// Each item carries its WindowIds id for the frame's handlers; the text after the tab is the
// item's keyboard shortcut.
void MainWindowWidgets::CreateMenus(wxFrame& frame)
{
    auto* actionMenu = new wxMenu;
    actionMenu->Append(ID_UPDATE_DEVICE_LIST, "&Update Device List\tF5", wxEmptyString);
    actionMenu->AppendSeparator();
    actionMenu->Append(ID_INSTALL_DRIVER, "&Install Driver\tCTRL+I", wxEmptyString);
    actionMenu->Append(ID_REMOVE_DRIVER, "&Remove Driver\tCTRL+R", wxEmptyString);
    actionMenu->AppendSeparator();
    actionMenu->Append(ID_EXIT, "E&xit\tALT+X", wxEmptyString);

    auto* helpMenu = new wxMenu;
    helpMenu->Append(ID_DISPLAY_NIC_SETUP_HINTS, "Display NIC Setup Hints\tF8", wxEmptyString);
    helpMenu->Append(ID_NETWORK_SETUP_DOCUMENTATION, "Online Documentation About Network Setup...\tF9", wxEmptyString);
    helpMenu->AppendSeparator();
    helpMenu->Append(ID_ONLINE_DOCUMENTATION, "Online Documentation...\tF12", wxEmptyString);
    helpMenu->Append(ID_ABOUT, "About Kestrine\tF1", wxEmptyString);

    auto* menuBar = new wxMenuBar;
    menuBar->Append(actionMenu, "&Action");
    menuBar->Append(helpMenu, "&Help");
    frame.SetMenuBar(menuBar);
}

// The owner is moved into the adapter list, which reaches the frame's binding operations through
// it.
MainWindowWidgets MainWindowWidgets::Create(wxFrame& frame, wxImageList& adapterImages, AdapterListCtrl::Owner owner)
{
    MainWindowWidgets widgets;
    widgets.panel =
        new wxPanel(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    widgets.adapterList = new AdapterListCtrl(widgets.panel, ID_ADAPTER_LIST, wxDefaultPosition, wxDefaultSize,
                                              wxLC_REPORT | wxLC_SINGLE_SEL | wxSUNKEN_BORDER, std::move(owner));
    // The name and device columns take fixed widths; only the status column adapts.
    widgets.adapterList->InsertColumn(0, "Adapter Name", wxLIST_FORMAT_LEFT, 360);
    widgets.adapterList->InsertColumn(1, "Filter Driver Status", wxLIST_FORMAT_LEFT, kStatusColumnWidth);
    widgets.adapterList->InsertColumn(2, "Connected Devices", wxLIST_FORMAT_LEFT, 320);
    // 120 pixels, or wider where the toolkit's header needs more for its text (GTK's does).
    widgets.adapterList->SetColumnWidth(1, wxLIST_AUTOSIZE_USEHEADER);
    if (widgets.adapterList->GetColumnWidth(1) < kStatusColumnWidth)
        widgets.adapterList->SetColumnWidth(1, kStatusColumnWidth);
    // Lent, not handed over: the frame owns the image list.
    for (const int which : {wxIMAGE_LIST_NORMAL, wxIMAGE_LIST_SMALL, wxIMAGE_LIST_STATE})
        widgets.adapterList->SetImageList(&adapterImages, which);

    widgets.logCtrl = new wxTextCtrl(widgets.panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxSUNKEN_BORDER, wxDefaultValidator,
                                     "text");

    // Each entry holds a reference to one of the widgets' button pointers, so the loop below fills
    // the members themselves.
    const struct {
        wxButton*& button;
        int id;
        const char* label;
        const char* tooltip;
    } buttons[] = {
        {widgets.btnInstallDriver, ID_BTN_INSTALL_DRIVER, "Install Driver",
         "Will install the filter driver for all detected network adapters"},
        {widgets.btnRemoveDriver, ID_BTN_REMOVE_DRIVER, "Remove Driver",
         "Will remove the filter driver from all detected network adapters"},
        {widgets.btnDone, ID_BTN_DONE, "Done", "Will end the application"},
    };
    for (const auto& b : buttons) {
        b.button = new wxButton(widgets.panel, b.id, b.label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                "button");
        b.button->SetToolTip(b.tooltip);
    }
    return widgets;
}

// The adapter list and the log each take proportion 3, so they share spare height equally, while
// the button row keeps its natural height; buttonRow is owned by the main column once added.
std::unique_ptr<wxSizer> MainWindowWidgets::CreateSizers() const
{
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(btnInstallDriver, 0, wxALL, 7);
    // A fixed 7 × 7 gap between the install and remove buttons, added to their 7-pixel borders.
    buttonRow->Add(7, 7);
    buttonRow->Add(btnRemoveDriver, 0, wxALL, 7);
    buttonRow->AddStretchSpacer(100);
    // The stretch spacer pushes Done to the right edge; the toolkit rejects a horizontal
    // alignment flag inside a horizontal row.
    buttonRow->Add(btnDone, 0, wxALL, 7);

    auto mainColumn = std::make_unique<wxBoxSizer>(wxVERTICAL);
    mainColumn->Add(5, 5);
    mainColumn->Add(adapterList, 3, wxEXPAND);
    mainColumn->Add(3, 3);
    mainColumn->Add(logCtrl, 3, wxEXPAND);
    mainColumn->Add(3, 3);
    mainColumn->Add(buttonRow, 0, wxEXPAND);
    return mainColumn;
}
