// The About box, shown for real: its lines and links, and the ways to close it.
#include "help/AboutBox.h"
#include "help/ManualAddresses.h"
#include "product/ProductInfo.h"

#include "tests/help/ModalRobot.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <vector>

namespace {

// The dialog's controls of one kind, in the order they were created.
template <typename T>
std::vector<T*> ChildrenOf(const wxDialog& dialog)
{
    std::vector<T*> found;
    for (wxWindow* child : dialog.GetChildren())
        if (auto* control = dynamic_cast<T*>(child))
            found.push_back(control);
    return found;
}

void ExpectContent(wxDialog& dialog)
{
    EXPECT_EQ("About Kestrine", dialog.GetTitle());
    EXPECT_TRUE(dialog.GetIcon().IsOk());
    const auto texts = ChildrenOf<wxStaticText>(dialog);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(ProductInfo::kTitle, texts[0]->GetLabel());
    EXPECT_TRUE(texts[1]->GetLabel().Contains(ProductInfo::kCompanyName)) << texts[1]->GetLabel();
    EXPECT_EQ("Version 2.11.2.1399", texts[2]->GetLabel());

    const auto links = ChildrenOf<wxHyperlinkCtrl>(dialog);
    ASSERT_EQ(3u, links.size());
    EXPECT_TRUE(links[0]->GetURL().StartsWith("mailto:"));
    EXPECT_EQ(links[0]->GetURL(), links[0]->GetLabel()) << "the support link shows its own address";
    EXPECT_EQ("wxWidgets", links[1]->GetLabel());
    EXPECT_EQ("https://www.wxwidgets.org", links[1]->GetURL());
    EXPECT_EQ(ProductInfo::kCompanyName, links[2]->GetLabel());
    // Without a site configured, the shipped manual, which tells how to ask for the source.
    EXPECT_EQ(ManualAddresses::OfThisProgram().HomePage(), links[2]->GetURL());
    EXPECT_TRUE(wxFileName::URLToFileName(links[2]->GetURL()).FileExists()) << links[2]->GetURL();

    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    ASSERT_NE(nullptr, ok);
    EXPECT_EQ(ok, dialog.GetDefaultItem());
}

// Presses Enter on the real keyboard, with the pointer over the dialog.
void PressEnter(wxDialog& dialog)
{
    wxUIActionSimulator user;
    const wxRect area = dialog.GetScreenRect();
    user.MouseMove(area.GetLeft() + area.GetWidth() / 2, area.GetTop() + 5);
    user.Char(WXK_RETURN);
}

class AboutBoxTest : public testing::Test {
protected:
    // A link opened by mistake must not leave a message box behind that nobody answers.
    static void SetUpTestSuite() { delete wxLog::SetActiveTarget(new wxLogStderr); }

    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, ProductInfo::kTitle, wxPoint(50, 50), wxSize(700, 500));
        frame->Show();
    }

    void TearDown() override { frame->Destroy(); }

    void Show(std::vector<ModalRobot::Step> steps)
    {
        const size_t count = steps.size();
        ModalRobot robot(std::move(steps));
        AboutBox::Show(frame);
        EXPECT_EQ(count, robot.StepsDone());
    }

    wxFrame* frame = nullptr;
};

}  // namespace

TEST_F(AboutBoxTest, EnterClosesItThroughTheDefaultOkButton)
{
    Show({[](wxDialog& dialog) {
        ExpectContent(dialog);
        PressEnter(dialog);
    }});
}

TEST_F(AboutBoxTest, CloseBoxClosesIt)
{
    Show({[](wxDialog& dialog) { dialog.Close(); }});
}
