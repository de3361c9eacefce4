#include "help/DrawingCanvas.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(DrawingCanvas, wxScrolledWindow)
    EVT_PAINT(DrawingCanvas::OnPaint)
wxEND_EVENT_TABLE()

DrawingCanvas::DrawingCanvas(wxWindow* parent, const wxBitmap& bitmap)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER, "DrawingCanvas"),
      bitmap(bitmap)
{
    SetMinSize(bitmap.GetSize());
}

void DrawingCanvas::Paint(wxDC& dc) const
{
    dc.DrawBitmap(bitmap, 0, 0, true);
    // The context keeps its default pen and transparent background mode: the brush adds
    // only its hatch lines and the pen the frame.
    dc.SetBrush(wxBrush(*wxLIGHT_GREY, wxBRUSHSTYLE_FDIAGONAL_HATCH));
    dc.DrawRectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
}

void DrawingCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Paint(dc);
}
