#pragma once

#include <wx/icon.h>

// The program's emblem, 32 by 32, for the main window and the About box.
class AppIcon {
public:
    static wxIcon Get();
};
