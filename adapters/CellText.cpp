#include "adapters/CellText.h"

#include <wx/dc.h>

#include <algorithm>

namespace {
const wxString kEllipsis = "...";
// No character of a list's font is narrower than this many pixels.
const size_t kNarrowestCharacter = 1;
}  // namespace

wxString CellText::Fit(const wxString& text, wxDC& dc, int width)
{
    const size_t room = static_cast<size_t>(std::max(width, 0));
    wxString line;
    wxArrayInt ends;
    // A quarter of the most characters that could fit is usually enough to overflow; only
    // when it is not, all of them are measured.
    for (const size_t limit : {room / (4 * kNarrowestCharacter) + 1, room / kNarrowestCharacter + 1}) {
        // The list draws a cell on one line.
        line = text.Left(limit);
        line.Replace("\n", " ");
        if (line.empty() || !dc.GetPartialTextExtents(line, ends))
            return text;
        if (line.length() == text.length() || ends.Last() > width)
            break;
    }
    if (line.length() == text.length() && ends.Last() <= width)
        return text;
    const int ellipsisWidth = dc.GetTextExtent(kEllipsis).x;
    // The list keeps at least one character before the ellipsis.
    size_t kept = 1;
    while (kept < line.length() && ends[kept] + ellipsisWidth <= width)
        ++kept;
    return line.Left(kept) + kEllipsis;
}
