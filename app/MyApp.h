#pragma once

#include <wx/app.h>

class MyApp : public wxApp {
public:
    bool OnInit() override;
    // An error that leaves the main window's construction ends the program with exit
    // status 255 and no window; one line on standard error says which.
    void OnUnhandledException() override;
};
