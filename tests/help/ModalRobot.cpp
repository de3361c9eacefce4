/*
 * Stands in for the user of real modal dialogs. A timer ticks every kTickMs milliseconds; OnTick
 * looks among the top-level windows for a shown modal dialog and, once the dialog has stayed for
 * kSettleTicks ticks, hands it to the next step. Timer events keep arriving inside a modal loop,
 * so a robot must be constructed before the dialog is shown and must live until the dialog ends. A
 * dialog that appears after the steps are used up is reported as a failure and cancelled.
 * ClickButton presses a button by sending it the same command event a real click would.
 */
#include "tests/help/ModalRobot.h"

#include <gtest/gtest.h>

#include <wx/button.h>

#include <utility>

namespace {

// With 40 ms ticks and 5 settle ticks, a step runs on the fifth tick after the dialog is first
// seen, roughly 160 to 200 ms later.
constexpr int kTickMs = 40;
// Long enough for the window system to map and place the dialog.
constexpr int kSettleTicks = 5;

}  // namespace

ModalRobot::ModalRobot(std::vector<Step> steps) : steps(std::move(steps))
{
    timer.Bind(wxEVT_TIMER, &ModalRobot::OnTick, this);
    timer.Start(kTickMs);
}

wxDialog* ModalRobot::ShownModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && dialog->IsShown())
            return dialog;
    }
    return nullptr;
}

void ModalRobot::OnTick(wxTimerEvent&)
{
    wxDialog* dialog = ShownModalDialog();
    // The count resets whenever no modal dialog is shown, so each dialog gets its full settle time
    // before its step runs.
    if (!dialog || ++ticksSeen < kSettleTicks) {
        ticksSeen = dialog ? ticksSeen : 0;
        return;
    }
    ticksSeen = 0;
    // Cancelling the unexpected dialog ends its modal loop, so the test fails instead of hanging.
    if (next == steps.size()) {
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle().utf8_string() << "\"";
        dialog->EndModal(wxID_CANCEL);
        return;
    }
    // next is advanced before the step runs, so StepsDone also counts a step that stopped on a
    // failed assertion.
    steps[next++](*dialog);
}

void ClickButton(wxDialog& dialog, int id)
{
    auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
    // A failed ASSERT here returns from ClickButton only; the calling step carries on.
    ASSERT_NE(nullptr, button) << "no button " << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    // The event goes through the button's handler chain, so the dialog reacts as it would to a
    // real click.
    button->ProcessWindowEvent(click);
}
