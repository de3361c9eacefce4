#pragma once

#include "netcheck/AdapterChecks.h"
#include "help/NICSetupHint.h"

#include <memory>
#include <vector>

class wxWindow;

// The guided tour of network-adapter settings: its five pages and the loop that pages
// through them, one modal dialog per page visit.
class NICSetupHints {
public:
    using Pages = std::vector<std::unique_ptr<NICSetupHint>>;

    // Fills an empty list with the five pages; a list that has pages is left as it is.
    static void BuildPages(Pages& pages);

    // Puts each page's check, measured on these adapters, under its text.
    static void ShowChecks(Pages& pages, const std::vector<AdapterChecks::Adapter>& adapters);

    // Runs the tour from the first page until the user leaves it.
    static void RunTour(wxWindow* parent, const Pages& pages);
};
