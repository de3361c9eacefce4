#pragma once

#include <wx/textctrl.h>

// The styles of the log pane. A style without a font changes only the colour of its range.
class LogStyle {
public:
    static wxTextAttr Normal();
    static const wxTextAttr& Error();
    static const wxTextAttr& Hint();
    // The style found at the pane's end, its font made bold, 10 point and underlined.
    static wxTextAttr Heading(wxTextCtrl& pane);
};
