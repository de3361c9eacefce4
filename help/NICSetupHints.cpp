/*
 * Builds the five setup-hint pages from a fixed table and runs the tour over them. BuildPages must
 * fill the list first. ShowChecks may then add per-adapter check lines to each page, replacing any
 * from an earlier call. RunTour shows one modal dialog per visit and moves the index on the button
 * that closed it. The dialogs only borrow the pages, so the list must outlive the tour.
 */
#include "help/NICSetupHints.h"

#include "help/NICSetupHintDlg.h"
#include "resources/HintImages.h"

#include <wx/image.h>

#include <algorithm>

namespace {

// The second paragraph of every page.
const char* const kPreamble =
    "The screenshot below is an example for how a dialog for a feature described here might look like. Not every "
    "NIC/NIC driver will support every feature discussed here and different drivers might use different names for "
    "the features presented. The hints are just meant to give an idea for what to look for.";

// One table row: the page's own paragraph, a function giving its screenshot data, the fixed Back
// and Next states, and the id of the check shown under it.
struct PageSource {
    const char* hint;
    HintImages::XpmData (*screenshot)();
    bool backEnabled;
    bool nextEnabled;
    const char* checkId;
};

// Back is off only on the first row and Next only on the last, so the tour cannot step past either
// end. Each hint ends in a blank line so that the preamble starts a new paragraph.
const PageSource kPageSources[] = {
    {"If possible the NIC should be allowed to moderate interrupts in order to reduce the amount of hardware "
     "interrupts the system has to handle.\n\n",
     HintImages::InterruptModeration, false, true, "interrupt-moderation"},
    {"When the device is connected directly(peer to peer) to the system or if the complete network supports higher "
     "MTU, enabling jumbo frames can significantly improve the systems performance.\n\n",
     HintImages::JumboPacket, true, true, "mtu"},
    {"If the used NIC allows to setup the number of receive and/or transmit buffers, these can be configured either "
     "directly or in a separate menu named 'Performance Options' or similar.\n\n",
     HintImages::PerformanceOptions, true, true, "ring-configurable"},
    {"The overall stability of the system in terms of the possibility of packet losses etc. will improve the higher "
     "the amount of 'transmit buffers' and 'receive buffers' is configured. It's recommended to set these "
     "parameters to the highest possible values.\n\n",
     HintImages::PerformanceBuffers, true, true, "rx-ring"},
    {"Some multi-port network cards might also offer to configure the number of RSS(Receive Side Scaling) Queues. "
     "When dealing with high data rates, increasing the number of queues might also improve the overall stability "
     "of the system in terms of the possibility of packet losses etc..\n\n",
     HintImages::RssQueues, true, false, "rss-queues"},
};

// Every page opens at the same screen point, so going Back or Next replaces the dialog in place.
const wxPoint kPagePosition(100, 100);

}  // namespace

void NICSetupHints::BuildPages(Pages& pages)
{
    // Keeps an earlier build, together with any check lines already added to it.
    if (!pages.empty())
        return;
    for (const PageSource& source : kPageSources) {
        // Converts the embedded image data into a bitmap at screen depth once, when the pages are
        // built, not for each dialog.
        const wxBitmap screenshot(wxImage(source.screenshot()), wxBITMAP_SCREEN_DEPTH);
        pages.push_back(std::make_unique<NICSetupHint>(
            NICSetupHint{source.backEnabled, source.nextEnabled, screenshot, wxString(source.hint) + kPreamble,
                         source.checkId, {}}));
    }
}

void NICSetupHints::ShowChecks(Pages& pages, const std::vector<AdapterChecks::Adapter>& adapters)
{
    for (auto& page : pages)
        page->checkLines = HintCheckLines::For(page->checkId, adapters);
}

void NICSetupHints::RunTour(wxWindow* parent, const Pages& pages)
{
    if (pages.empty())
        return;
    const int count = static_cast<int>(pages.size());
    int index = 0;
    int result = wxID_CANCEL;
    do {
        // Back and Next are disabled at the ends; the bound only guards against pages
        // that would offer them there.
        index = std::clamp(index, 0, count - 1);
        // One-based for the user: index 2 of five pages reads "(3/5)".
        const wxString title =
            wxString::Format("NIC(Network Interface Controller) Setup Hints(%d/%d)", index + 1, count);
        // A fresh dialog for each visit; it is destroyed at the end of the loop body, before the
        // next page opens.
        NICSetupHintDlg dialog(parent, wxID_ANY, title, pages[index].get(), kPagePosition, wxDefaultSize,
                               wxDEFAULT_DIALOG_STYLE, "NICSetupHintDlg");
        result = dialog.ShowModal();
        // Any result other than Forward or Back ends the loop only if it is wxID_CANCEL; otherwise
        // the same page is shown again.
        if (result == wxID_FORWARD)
            ++index;
        else if (result == wxID_BACKWARD)
            --index;
    } while (result != wxID_CANCEL);
}
