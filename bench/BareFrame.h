#pragma once

#include <wx/frame.h>
#include <wx/imaglist.h>

// The reference for the main window's start-up: a frame with the same menus, icon, widgets,
// sizers and stored geometry as the main window, but which calls neither library and so
// shows no adapters and no log lines.
class BareFrame : public wxFrame {
public:
    explicit BareFrame(const wxString& title);

private:
    wxImageList adapterImageList;
};
