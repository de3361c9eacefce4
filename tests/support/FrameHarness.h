#pragma once

#include "adapters/AdapterListCtrl.h"
#include "app/MainFrame.h"

#include <wx/app.h>

#include <wx/button.h>
#include <wx/menuitem.h>
#include <wx/weakref.h>

#include <string>
#include <vector>


// The real main window built in-process with the given command words (word 0 included),
// each word's bytes decoded as the program decodes its arguments, destroyed with the
// harness as the toolkit would destroy it.
class FrameHarness {
public:
    explicit FrameHarness(const std::vector<std::string>& words = {"kestrine"});
    ~FrameHarness();
    FrameHarness(const FrameHarness&) = delete;
    FrameHarness& operator=(const FrameHarness&) = delete;

    MainFrame& frame() { return *frame_; }
    // False once the window has been destroyed (closed by a timer, Exit or Done).
    bool alive() const { return frame_ != nullptr; }
    wxTextCtrl& log();
    AdapterListCtrl& list();
    wxButton& button(int id);
    wxMenuItem& menuItem(int id);

    std::string LogText();
    // The text colour at the first character of the first occurrence of `text` in the log.
    wxColour ColourOf(const std::string& text);
    wxTextAttr StyleOf(const std::string& text);

    // The whole text of a cell of the adapter list (the list may show it shortened).
    std::string Cell(long row, int column);
    // Sends a menu or button command to the main window as a click or accelerator would.
    void Command(int id, bool button = false);
    // Runs the event loop for the given time, so that timers and pending events are handled.
    static void Pump(int milliseconds);
    // Closes the window by its close box; the harness then owns nothing any more.
    void Close();

private:
    wxWeakRef<MainFrame> frame_;
};
