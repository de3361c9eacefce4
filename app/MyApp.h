#pragma once

#include <wx/app.h>

class MyApp : public wxApp {
public:
    bool OnInit() override;
    // An error that leaves the main window's construction ends the program with exit
    // status -1 and no message.
    void OnUnhandledException() override {}
};
