#include "BareFrame.h"

#include "adapters/AdapterListCtrl.h"
#include "app/WindowGeometry.h"
#include "app/WindowIds.h"
#include "resources/AdapterIcons.h"
#include "resources/AppIcon.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

BareFrame::BareFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame")
{
    CreateMenus();
    SetIcon(AppIcon::Get());
    adapterImageList.Create(16, 16, true);
    adapterImageList.Add(AdapterIcons::FilterDisabled());
    adapterImageList.Add(AdapterIcons::FilterEnabled());
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    wxSizer* mainColumn = CreateWidgets(panel);
    SetSizeHints(800, 480);
    panel->SetSizer(mainColumn);
    SetSize(WindowGeometry("MainFrame").Read(wxRect(0, 0, 800, 480)), wxSIZE_AUTO);
}

void BareFrame::CreateMenus()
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
    SetMenuBar(menuBar);
}

// The adapter list, the log pane and the three buttons, laid out as in the main window.
wxSizer* BareFrame::CreateWidgets(wxWindow* panel)
{
    auto* list = new AdapterListCtrl(panel, ID_ADAPTER_LIST, wxDefaultPosition, wxDefaultSize,
                                     wxLC_REPORT | wxLC_SINGLE_SEL | wxSUNKEN_BORDER, nullptr);
    list->InsertColumn(0, "Adapter Name", wxLIST_FORMAT_LEFT, 360);
    list->InsertColumn(1, "Filter Driver Status", wxLIST_FORMAT_LEFT, 120);
    list->InsertColumn(2, "Connected Devices", wxLIST_FORMAT_LEFT, 320);
    for (int which : {wxIMAGE_LIST_NORMAL, wxIMAGE_LIST_SMALL, wxIMAGE_LIST_STATE})
        list->SetImageList(&adapterImageList, which);
    auto* log = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxSUNKEN_BORDER, wxDefaultValidator, "text");
    const struct {
        int id;
        const char* label;
        const char* tooltip;
    } buttons[] = {
        {ID_BTN_INSTALL_DRIVER, "Install Driver", "Will install the filter driver for all detected network adapters"},
        {ID_BTN_REMOVE_DRIVER, "Remove Driver", "Will remove the filter driver from all detected network adapters"},
        {ID_BTN_DONE, "Done", "Will end the application"},
    };
    wxButton* made[3] = {};
    for (int i = 0; i < 3; ++i) {
        made[i] = new wxButton(panel, buttons[i].id, buttons[i].label, wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "button");
        made[i]->SetToolTip(buttons[i].tooltip);
    }
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(made[0], 0, wxALL, 7);
    buttonRow->Add(7, 7);
    buttonRow->Add(made[1], 0, wxALL, 7);
    buttonRow->AddStretchSpacer(100);
    buttonRow->Add(made[2], 0, wxALL, 7);
    auto* mainColumn = new wxBoxSizer(wxVERTICAL);
    mainColumn->Add(5, 5);
    mainColumn->Add(list, 3, wxEXPAND);
    mainColumn->Add(3, 3);
    mainColumn->Add(log, 3, wxEXPAND);
    mainColumn->Add(3, 3);
    mainColumn->Add(buttonRow, 0, wxEXPAND);
    return mainColumn;
}
