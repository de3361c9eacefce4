#pragma once

#include <wx/bitmap.h>

// The two 16 by 16 pictures of the adapter list: index 0 of its image list shows a
// disabled filter, index 1 an enabled one.
class AdapterIcons {
public:
    static wxBitmap FilterDisabled();
    static wxBitmap FilterEnabled();
};
