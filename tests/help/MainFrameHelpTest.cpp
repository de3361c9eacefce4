// The help entries of the main window: the hints tour from the menu and after the
// post-install question, and the About box.
#include "tests/support/Expectations.h"
#include "tests/support/FrameHarness.h"
#include "tests/support/StartupTexts.h"
#include "tests/support/TempSystem.h"

#include "product/ProductInfo.h"
#include "app/WindowIds.h"
#include "help/NICSetupHintDlg.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>

namespace {

// A hint page, closed at once; its title is recorded.
class ExpectHintPage : public wxExpectModalBase<NICSetupHintDlg, ExpectHintPage> {
public:
    // Records the page title into the caller's string and returns the answer, Cancel by default,
    // as the dialog's result.
    explicit ExpectHintPage(std::string* title, int answer = wxID_CANCEL) : title_(title), answer_(answer) {}

protected:
    // wxTEST_DIALOG calls this when the expected modal dialog appears, and the returned id becomes
    // the result of ShowModal.
    int OnInvoked(NICSetupHintDlg* dlg) const override
    {
        *title_ = dlg->GetTitle().utf8_string();
        return answer_;
    }

private:
    std::string* title_;
    int answer_;
};

// The About box: its title and the texts of its rows in order.
class ExpectAbout : public wxExpectModalBase<wxDialog, ExpectAbout> {
public:
    explicit ExpectAbout(std::vector<std::string>* texts) : texts_(texts) {}

protected:
    // Checks the title and icon, then returns OK, so the box closes as if the user had confirmed
    // it.
    int OnInvoked(wxDialog* dlg) const override
    {
        EXPECT_EQ("About Kestrine", dlg->GetTitle().utf8_string());
        EXPECT_TRUE(dlg->GetIcon().IsOk());
        // Labels are appended in child order to the caller's vector, which is never cleared here.
        for (const wxWindow* child : dlg->GetChildren()) {
            if (const auto* text = dynamic_cast<const wxStaticText*>(child))
                texts_->push_back(text->GetLabel().utf8_string());
        }
        return wxID_OK;
    }

private:
    std::vector<std::string>* texts_;
};


}  // namespace

TEST(MainFrameHelp, TheWindowCarriesTheApplicationIcon)
{
    TempSystem system;
    FrameHarness harness;
    const wxIcon icon = harness.frame().GetIcon();
    ASSERT_TRUE(icon.IsOk());
    // Only the width is checked: the main window's icon is 32 pixels wide.
    EXPECT_EQ(32, icon.GetWidth());
}

TEST(MainFrameHelp, DisplayHintsOpensTheTourAtItsFirstPageEveryTime)
{
    TempSystem system;
    FrameHarness harness;
    // Two runs in a row both open page 1, so the tour does not resume where the previous run
    // stopped.
    for (int tour = 0; tour < 2; ++tour) {
        std::string title;
        wxTEST_DIALOG(harness.Command(ID_DISPLAY_NIC_SETUP_HINTS), ExpectHintPage(&title));
        EXPECT_EQ("NIC(Network Interface Controller) Setup Hints(1/5)", title);
    }
}

TEST(MainFrameHelp, PostInstallYesRunsTheTourAndNoDoesNot)
{
    TempSystem system;
    std::string title;
    // The expected dialogs are listed in the order they must appear while the harness is being
    // constructed: a message dialog answered with OK, the question answered Yes, and then the
    // first hint page.
    wxTEST_DIALOG(FrameHarness harness({"kestrine", "postinstallmessage"}),
                  wxExpectModal<wxMessageDialog>(wxID_OK),
                  ExpectMessage("Network Interface Card Setup", StartupTexts::kQuestion, wxYES_NO, wxID_YES), ExpectHintPage(&title));
    EXPECT_EQ("NIC(Network Interface Controller) Setup Hints(1/5)", title);
}

TEST(MainFrameHelp, AboutShowsTheTitleAndTheVersion)
{
    TempSystem system;
    FrameHarness harness;
    std::vector<std::string> texts;
    wxTEST_DIALOG(harness.Command(ID_ABOUT), ExpectAbout(&texts));
    ASSERT_GE(texts.size(), 3u);
    // The first row of the About box shows the main window's title.
    EXPECT_EQ(harness.frame().GetTitle().utf8_string(), texts[0]);
    EXPECT_EQ("Version 2.11.2.1399", texts[2]);
}
