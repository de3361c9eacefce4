#pragma once

#include <wx/bitmap.h>
#include <wx/scrolwin.h>

class wxDC;

// Shows one screenshot of the setup hints under a light-grey hatch and a thin black frame,
// so that it reads as an example rather than as a live dialog. The canvas is exactly as
// large as its screenshot and never scrolls.
class DrawingCanvas : public wxScrolledWindow {
public:
    DrawingCanvas(wxWindow* parent, const wxBitmap& bitmap);

    // The whole picture, drawn from (0, 0) without any scroll offset.
    void Paint(wxDC& dc) const;

private:
    void OnPaint(wxPaintEvent& event);

    wxBitmap bitmap;

    wxDECLARE_EVENT_TABLE();
};
