#pragma once

class wxWindow;

// Names the program, its version and maker, the support contact, the toolkit and where
// the source can be had, in a small modal dialog.
class AboutBox {
public:
    static void Show(wxWindow* parent);
};
