#include "app/LogStyle.h"

namespace {
// Built before the application starts and kept for the whole process.
const wxTextAttr kErrorStyle(wxColour(255, 0, 0));
const wxTextAttr kHintStyle(wxColour(0, 0, 255));
}  // namespace

wxTextAttr LogStyle::Normal()
{
    return wxTextAttr(wxColour(0, 0, 0));
}

const wxTextAttr& LogStyle::Error()
{
    return kErrorStyle;
}

const wxTextAttr& LogStyle::Hint()
{
    return kHintStyle;
}

wxTextAttr LogStyle::Heading(wxTextCtrl& pane)
{
    wxTextAttr style;
    pane.GetStyle(pane.GetLastPosition(), style);
    // The pane may report no font of its own at its end; its base font is what shows there.
    wxFont font = style.HasFont() && style.GetFont().IsOk() ? style.GetFont() : pane.GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    font.SetPointSize(10);
    font.SetUnderlined(true);
    style.SetFont(font);
    return style;
}
