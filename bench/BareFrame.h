#pragma once

#include "adapters/AdapterListCtrl.h"

#include <wx/frame.h>
#include <wx/imaglist.h>

#include <vector>

// The reference for the main window's start-up: a frame with the same menus, icon, widgets,
// sizers and stored geometry as the main window, whose adapter list shows the same rows
// from ready-made texts, but which calls neither library and writes no log lines.
class BareFrame : public wxFrame {
public:
    BareFrame(const wxString& title, std::vector<AdapterListCtrl::Row> rows);

private:
    wxImageList adapterImageList;
};
