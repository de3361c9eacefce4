#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

// Plays the user of real modal dialogs: from inside each modal loop, once the dialog has
// been on screen for a moment, it hands the dialog to the next step, which looks at it and
// ends it. A modal dialog left over when the steps are used up is a test failure and is
// cancelled, so that a test never hangs.
class ModalRobot {
public:
    using Step = std::function<void(wxDialog&)>;

    explicit ModalRobot(std::vector<Step> steps);

    size_t StepsDone() const { return next; }

private:
    void OnTick(wxTimerEvent& event);
    static wxDialog* ShownModalDialog();

    std::vector<Step> steps;
    size_t next = 0;
    int ticksSeen = 0;
    wxTimer timer;
};

// Clicks a button of the dialog as the user would, through the button's command event.
void ClickButton(wxDialog& dialog, int id);
