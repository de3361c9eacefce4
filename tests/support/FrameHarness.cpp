/*
 * Builds the real main window in-process and finds its log, adapter list, buttons and menu items
 * by name or id for the tests, with helpers that send commands and run the event loop. The frame
 * is held through a weak reference, so after Close or a command that closes the window the
 * destructor finds nothing to destroy. In every case idle processing is run, so the toolkit's
 * scheduled deletion happens before the next test starts.
 */
#include "tests/support/FrameHarness.h"

#include "adapters/AdapterListCtrl.h"
#include "app/ArgumentText.h"
#include "app/CommandWords.h"
#include "product/ProductInfo.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

// Each word is decoded as the program decodes its own arguments, so a test passes raw bytes
// exactly as a command line would.
FrameHarness::FrameHarness(const std::vector<std::string>& words)
{
    std::vector<ArgumentText> decoded;
    for (const auto& word : words)
        decoded.push_back(ArgumentText::Decode(word.c_str()));
    frame_ = new MainFrame(ProductInfo::kTitle, wxDefaultPosition, wxDefaultSize, CommandWords(decoded));
}

FrameHarness::~FrameHarness()
{
    if (frame_)
        frame_->Destroy();
    // Destroy() only schedules the deletion; the idle handling carries it out.
    wxTheApp->ProcessIdle();
}

wxTextCtrl& FrameHarness::log()
{
    return *wxStaticCast(frame_->FindWindow("text"), wxTextCtrl);
}

AdapterListCtrl& FrameHarness::list()
{
    return *wxStaticCast(frame_->FindWindow(1000), AdapterListCtrl);
}

wxButton& FrameHarness::button(int id)
{
    return *wxStaticCast(frame_->FindWindow(id), wxButton);
}

wxMenuItem& FrameHarness::menuItem(int id)
{
    return *frame_->GetMenuBar()->FindItem(id);
}

std::string FrameHarness::LogText()
{
    return log().GetValue().utf8_string();
}

wxTextAttr FrameHarness::StyleOf(const std::string& text)
{
    const wxString value = log().GetValue();
    const int at = value.Find(wxString::FromUTF8(text));
    // When the text is missing, a failure is recorded and the style at position 0 is returned, so
    // the test goes on without an invalid position.
    EXPECT_NE(wxNOT_FOUND, at) << "not in the log: " << text;
    wxTextAttr style;
    // Positions of a rich text control count characters, as wxString indices do.
    log().GetStyle(at == wxNOT_FOUND ? 0 : at, style);
    return style;
}

wxColour FrameHarness::ColourOf(const std::string& text)
{
    return StyleOf(text).GetTextColour();
}

std::string FrameHarness::Cell(long row, int column)
{
    return list().GetCellText(row, column).utf8_string();
}

void FrameHarness::Command(int id, bool button)
{
    wxCommandEvent event(button ? wxEVT_BUTTON : wxEVT_MENU, id);
    event.SetEventObject(frame_);
    // ProcessEvent handles the command synchronously, so its effects are visible when Command
    // returns.
    frame_->GetEventHandler()->ProcessEvent(event);
}

void FrameHarness::Pump(int milliseconds)
{
    wxStopWatch watch;
    while (watch.Time() < milliseconds) {
        // Yield(true) handles whatever events are pending, and the 5 ms sleep keeps the loop from
        // spinning until the time is up.
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

void FrameHarness::Close()
{
    // Passing true forces the close, so no handler can veto it.
    frame_->Close(true);
    wxTheApp->ProcessIdle();
}
