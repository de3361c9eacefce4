#include "adapters/CellText.h"

#include <wx/dc.h>

#include <algorithm>

namespace {
const wxString kEllipsis = "...";
// No character of a list's font is narrower than this many pixels.
const int kNarrowestCharacter = 1;
}  // namespace

wxString CellText::Fit(const wxString& text, wxDC& dc, int width)
{
    // The list draws a cell on one line.
    wxString line = text.Left(static_cast<size_t>(std::max(width, 0) / kNarrowestCharacter + 1));
    line.Replace("\n", " ");
    wxArrayInt ends;
    if (line.empty() || !dc.GetPartialTextExtents(line, ends))
        return text;
    if (line.length() == text.length() && ends.Last() <= width)
        return text;
    const int ellipsisWidth = dc.GetTextExtent(kEllipsis).x;
    // The list keeps at least one character before the ellipsis.
    size_t kept = 1;
    while (kept < line.length() && ends[kept] + ellipsisWidth <= width)
        ++kept;
    return line.Left(kept) + kEllipsis;
}
