#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

// One page of the NIC setup hints. Which of Back and Next a page offers is fixed when
// the pages are built, not worked out from where the page stands.
struct NICSetupHint {
    bool backEnabled;
    bool nextEnabled;
    wxBitmap bitmap;
    wxString text;
};
