#pragma once

#include "help/HintCheckLines.h"

#include <wx/bitmap.h>
#include <wx/string.h>

#include <vector>

// One page of the NIC setup hints. Which of Back and Next a page offers is fixed when
// the pages are built, not worked out from where the page stands.
struct NICSetupHint {
    bool backEnabled;
    bool nextEnabled;
    wxBitmap bitmap;
    wxString text;
    // The network check that measures this page's setting, and its lines for the machine's
    // adapters (host mode), renewed each time the tour starts.
    const char* checkId = "";
    std::vector<HintCheckLine> checkLines;
};
