#pragma once

#include <wx/string.h>

class wxDC;

// A cell text made to fit a column's width, as the list would draw it: whole when it fits,
// otherwise its longest beginning that fits followed by "...". Only a beginning of the
// text as long as the width could hold is measured, so a text of thousands of characters
// costs no more than one that just overflows.
class CellText {
public:
    // `dc` has the list's font; `width` is the room for the text in pixels.
    static wxString Fit(const wxString& text, wxDC& dc, int width);
};
