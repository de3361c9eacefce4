// The NIC setup hints: the five pages, their dialogs and the tour through them, shown for
// real and driven from inside each modal loop.
#include "help/NICSetupHintDlg.h"
#include "help/NICSetupHints.h"

#include "tests/help/ModalRobot.h"
#include "tests/help/Printers.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

namespace {

// Pixels allowed for the blank the toolkit keeps after a line's last word when it decides where to
// break.
constexpr int kMeasureSlack = 8;
// The opening of the paragraph that every page ends with.
const char* const kPreamble = "The screenshot below is an example for how a dialog for a feature described here";

struct PageExpectation {
    bool backEnabled;
    bool nextEnabled;
    wxSize screenshot;
    const char* hintStart;
};

// Indexed by page number minus one: Back is off only on page 1, Next is off only on page 5, and
// each page's screenshot size is listed.
const PageExpectation kPages[] = {
    {false, true, {400, 476}, "If possible the NIC should be allowed to moderate interrupts"},
    {true, true, {400, 476}, "When the device is connected directly(peer to peer)"},
    {true, true, {400, 476}, "If the used NIC allows to setup the number of receive and/or transmit buffers"},
    {true, true, {385, 311}, "The overall stability of the system in terms of the possibility of packet losses"},
    {true, false, {400, 477}, "Some multi-port network cards might also offer to configure the number of RSS"},
};

// Returns null when the dialog has no window with this id or that window is not a button.
wxButton* Button(wxDialog& dialog, int id)
{
    return dynamic_cast<wxButton*>(dialog.FindWindow(id));
}

// Every line fits the width, and no line could have taken the next line's first word. The
// toolkit measures word by word and keeps room for a blank after the last word, so a line
// may end a few pixels short of the width.
void ExpectWrappedAt(const wxStaticText& text, int width)
{
    // Passing '\0' as the escape character means no escape character, so backslashes in the label
    // stay as they are.
    const wxArrayString lines = wxSplit(text.GetLabel(), '\n', '\0');
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(text.GetTextExtent(lines[i]).x, width) << "line too wide: " << lines[i];
        // Pairs next to an empty line are skipped, because a paragraph break was not made for
        // width.
        if (i + 1 < lines.size() && !lines[i].empty() && !lines[i + 1].empty()) {
            const wxString longer = lines[i] + " " + lines[i + 1].BeforeFirst(' ');
            // Example: with a width of 400, if a line plus the next word's first word measures 392
            // or less, it would have fit, so the line was broken too early.
            EXPECT_GT(text.GetTextExtent(longer).x, width - kMeasureSlack) << "line broken too early: " << lines[i];
        }
    }
}

// Checks a dialog as page `number` of five, then ends it with `leave`.
ModalRobot::Step ExpectPage(int number, std::function<void(wxDialog&)> leave)
{
    // number and leave are captured by value, because the step runs later, inside the modal loop.
    return [number, leave](wxDialog& dialog) {
        const PageExpectation& page = kPages[number - 1];
        SCOPED_TRACE(testing::Message() << "page " << number);
        EXPECT_EQ(wxString::Format("NIC(Network Interface Controller) Setup Hints(%d/5)", number), dialog.GetTitle());
        EXPECT_EQ("NICSetupHintDlg", dialog.GetName());
        EXPECT_EQ(wxPoint(100, 100), dialog.GetPosition());
        EXPECT_TRUE(Button(dialog, ID_HINT_DONE)->IsEnabled());
        EXPECT_EQ(page.backEnabled, Button(dialog, ID_HINT_BACK)->IsEnabled());
        EXPECT_EQ(page.nextEnabled, Button(dialog, ID_HINT_NEXT)->IsEnabled());
        const auto* text = dynamic_cast<wxStaticText*>(dialog.FindWindowByName("staticText"));
        wxString label = text->GetLabel();
        // The wrap's line breaks become blanks, so the text can be compared with the unwrapped
        // start of the hint.
        label.Replace("\n", " ");
        EXPECT_TRUE(label.StartsWith(page.hintStart)) << label;
        ExpectWrappedAt(*text, page.screenshot.x);
        EXPECT_EQ(page.screenshot, dialog.FindWindowByName("DrawingCanvas")->GetMinSize());
        leave(dialog);
    };
}

void Next(wxDialog& dialog)
{
    ClickButton(dialog, ID_HINT_NEXT);
}

void Back(wxDialog& dialog)
{
    ClickButton(dialog, ID_HINT_BACK);
}

void Done(wxDialog& dialog)
{
    ClickButton(dialog, ID_HINT_DONE);
}

void CloseBox(wxDialog& dialog)
{
    dialog.Close();
}

class NICSetupHintsTest : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(400, 300), wxSize(500, 400));
        frame->Show();
    }

    void TearDown() override { frame->Destroy(); }

    void RunTour(std::vector<ModalRobot::Step> steps)
    {
        const size_t count = steps.size();
        ModalRobot robot(std::move(steps));
        // Blocks until the tour ends, while the robot plays the steps from inside each page's
        // modal loop.
        NICSetupHints::RunTour(frame, pages);
        EXPECT_EQ(count, robot.StepsDone()) << "the tour ended early";
    }

    wxFrame* frame = nullptr;
    NICSetupHints::Pages pages;
};

}  // namespace

TEST_F(NICSetupHintsTest, FirstBuildMakesTheFivePagesAndLaterBuildsKeepThem)
{
    NICSetupHints::BuildPages(pages);
    ASSERT_EQ(5u, pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "page " << i + 1);
        EXPECT_EQ(kPages[i].backEnabled, pages[i]->backEnabled);
        EXPECT_EQ(kPages[i].nextEnabled, pages[i]->nextEnabled);
        EXPECT_EQ(kPages[i].screenshot, pages[i]->bitmap.GetSize());
        EXPECT_TRUE(pages[i]->text.StartsWith(kPages[i].hintStart));
        // The hint is the first paragraph, the common preamble the second and last.
        EXPECT_EQ(pages[i]->text.Find(wxString("\n\n") + kPreamble), pages[i]->text.Find("\n\n"));
        EXPECT_TRUE(pages[i]->text.EndsWith("give an idea for what to look for."));
    }
    const NICSetupHint* first = pages.front().get();
    NICSetupHints::BuildPages(pages);
    EXPECT_EQ(5u, pages.size());
    // A second BuildPages keeps the same page objects, so the pointers stay the same.
    EXPECT_EQ(first, pages.front().get());
}

TEST_F(NICSetupHintsTest, NextAndBackPageThroughTheTourAndDoneEndsIt)
{
    NICSetupHints::BuildPages(pages);
    // Back from page 3 and from page 5 must return to the previous page, and Done on page 5 must
    // end the tour with every step used.
    RunTour({ExpectPage(1, Next), ExpectPage(2, Next), ExpectPage(3, Back), ExpectPage(2, Next),
             ExpectPage(3, Next), ExpectPage(4, Next), ExpectPage(5, Back), ExpectPage(4, Next),
             ExpectPage(5, Done)});
}

TEST_F(NICSetupHintsTest, CloseBoxEndsTheTourAndTheNextTourStartsAtPageOne)
{
    NICSetupHints::BuildPages(pages);
    // The close box on page 3 ends the tour; the second tour must then open at page 1.
    RunTour({ExpectPage(1, Next), ExpectPage(2, Next), ExpectPage(3, CloseBox)});
    RunTour({ExpectPage(1, Done)});
}

TEST_F(NICSetupHintsTest, PageOpensAtItsPlaceWhereverTheUserMovedThePreviousOne)
{
    NICSetupHints::BuildPages(pages);
    RunTour({ExpectPage(1,
                        [](wxDialog& dialog) {
                            // After the move, ExpectPage for page 2 still requires (100, 100), so
                            // a page ignores where the previous page was moved.
                            dialog.Move(300, 250);
                            Next(dialog);
                        }),
             ExpectPage(2, Done)});
}

TEST_F(NICSetupHintsTest, TourStaysOnTheListWhenAPageOffersAMoveOffIt)
{
    NICSetupHints::BuildPages(pages);
    // With one page and Back enabled, neither Next nor Back may leave the list: each just shows
    // page 1 of 1 again.
    pages.resize(1);
    pages.front()->backEnabled = true;
    auto expectOnlyPage = [](std::function<void(wxDialog&)> leave) {
        return [leave](wxDialog& dialog) {
            EXPECT_EQ("NIC(Network Interface Controller) Setup Hints(1/1)", dialog.GetTitle());
            leave(dialog);
        };
    };
    RunTour({expectOnlyPage(Next), expectOnlyPage(Back), expectOnlyPage(Done)});
}

TEST_F(NICSetupHintsTest, EmptyListOpensNoPage)
{
    // With no pages, no dialog may open: any dialog would be an unexpected one, and StepsDone must
    // be zero.
    RunTour({});
}

TEST_F(NICSetupHintsTest, DialogIsAsWideAsItsScreenshotAndAnswersWithTheToolkitIds)
{
    NICSetupHints::BuildPages(pages);
    // Page 4, whose screenshot is 385 pixels wide.
    const NICSetupHint& page = *pages[3];
    struct Case {
        std::function<void(wxDialog&)> leave;
        int result;
    };
    // Next and Back answer with the toolkit's forward and backward ids, while Done and the close
    // box both answer Cancel.
    for (const Case& c : {Case{Next, wxID_FORWARD}, Case{Back, wxID_BACKWARD}, Case{Done, wxID_CANCEL},
                          Case{CloseBox, wxID_CANCEL}}) {
        NICSetupHintDlg dialog(frame, wxID_ANY, "page", &page, wxPoint(100, 100), wxDefaultSize,
                               wxDEFAULT_DIALOG_STYLE, "NICSetupHintDlg");
        const int width = dialog.GetClientSize().x;
        EXPECT_GE(width, page.bitmap.GetWidth());
        // The client width may exceed the screenshot by at most 40 pixels.
        EXPECT_LE(width, page.bitmap.GetWidth() + 40) << "the dialog is sized by its screenshot";
        EXPECT_EQ(dialog.GetSize(), dialog.GetMinSize());
        // The robot is created before ShowModal so that its timer is already running when the
        // modal loop starts.
        ModalRobot robot({c.leave});
        EXPECT_EQ(c.result, dialog.ShowModal());
    }
}
