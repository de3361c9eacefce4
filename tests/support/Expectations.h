#pragma once

#include <gtest/gtest.h>

#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <string>

// A message box that must show exactly this caption, text and style; answered with `answer`.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(std::string caption, std::string text, long style, int answer = wxID_OK)
        : caption_(std::move(caption)), text_(std::move(text)), style_(style), answer_(answer)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(caption_, dlg->GetCaption().utf8_string());
        EXPECT_EQ(text_, dlg->GetMessage().utf8_string());
        // The toolkit adds its default icon where the caller gave none.
        EXPECT_EQ(style_, dlg->GetMessageDialogStyle() & (wxOK | wxYES_NO | wxICON_ERROR | wxICON_EXCLAMATION))
            << "style of \"" << caption_ << "\"";
        return answer_;
    }

private:
    std::string caption_;
    std::string text_;
    long style_;
    int answer_;
};

// The directory chooser, cancelled. (The toolkit takes the chosen folder only from a
// really shown chooser, so a folder cannot be answered from here.)
class ExpectDirCancel : public wxExpectModalBase<wxDirDialog, ExpectDirCancel> {
protected:
    int OnInvoked(wxDirDialog* dlg) const override
    {
        EXPECT_EQ("Select The Folder Containing The GigE Vision Filter Driver Files", dlg->GetMessage().utf8_string());
        return wxID_CANCEL;
    }
};
