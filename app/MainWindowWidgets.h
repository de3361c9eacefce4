#pragma once

#include "adapters/AdapterListCtrl.h"

#include <memory>

class wxButton;
class wxFrame;
class wxImageList;
class wxPanel;
class wxSizer;
class wxTextCtrl;

// The main window's menus, widgets and sizers, made in its order and with its settings, so
// that every frame showing that window (the benchmarks' bare frame too) builds them alike.
class MainWindowWidgets {
public:
    // The Action and Help menus, in a menu bar set on the frame.
    static void CreateMenus(wxFrame& frame);
    // The panel with the adapter list (columns and image lists), the log pane and the three
    // buttons with their tooltips.
    static MainWindowWidgets Create(wxFrame& frame, wxImageList& adapterImages, AdapterListCtrl::Owner owner);
    // The button row inside the main column, not yet attached to the panel.
    std::unique_ptr<wxSizer> CreateSizers() const;

    wxPanel* panel = nullptr;
    AdapterListCtrl* adapterList = nullptr;
    wxTextCtrl* logCtrl = nullptr;
    wxButton* btnInstallDriver = nullptr;
    wxButton* btnRemoveDriver = nullptr;
    wxButton* btnDone = nullptr;
};
