/*
 * Builds the About dialog on the stack and runs it modally. Each line is a horizontal row of
 * parts. A part with an address becomes a hyperlink; a part without one becomes plain text. The
 * rows are stacked in a vertical sizer that sizes the dialog to fit, and an OK button that has the
 * focus closes it.
 */
#include "help/AboutBox.h"

#include "MakerAddresses.h"
#include "help/ManualAddresses.h"
#include "product/ProductInfo.h"
#include "resources/AppIcon.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <initializer_list>

namespace {

const char* const kToolkitSite = "https://www.wxwidgets.org";
constexpr int kLineBorder = 5;
constexpr int kButtonBorder = 15;

// A piece of a row: plain text, or a link when it has an address.
struct RowPart {
    // Shown as the text of a static label, or as the visible text of a link.
    wxString label;
    // An empty address makes the part plain text.
    wxString address;
};

wxWindow* CreatePart(wxWindow* dialog, const RowPart& part)
{
    // The control is a child of the dialog, so the dialog destroys it along with itself.
    if (part.address.empty())
        return new wxStaticText(dialog, wxID_ANY, part.label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    return new wxHyperlinkCtrl(dialog, wxID_ANY, part.label, part.address, wxDefaultPosition, wxDefaultSize,
                               wxHL_DEFAULT_STYLE, "hyperlink");
}

// Text and links without gaps between them, so that the row reads as one sentence.
void AddRow(wxWindow* dialog, wxSizer* sizer, std::initializer_list<RowPart> parts)
{
    // Parts are added with no border of their own; only the row as a whole gets kLineBorder and is
    // centred.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const RowPart& part : parts)
        row->Add(CreatePart(dialog, part));
    sizer->Add(row, 0, wxALL | wxALIGN_CENTER, kLineBorder);
}

void AddLine(wxWindow* dialog, wxSizer* sizer, const wxString& text)
{
    // A single plain part placed straight in the column, without a row sizer around it.
    sizer->Add(CreatePart(dialog, {text, {}}), 0, wxALL | wxALIGN_CENTER, kLineBorder);
}

void AddOkButton(wxWindow* dialog, wxSizer* sizer)
{
    // wxID_OK lets the dialog's default handling end ShowModal when the button is pressed, with no
    // handler of its own.
    auto* ok = new wxButton(dialog, wxID_OK, "OK", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    // Makes Enter press OK.
    ok->SetDefault();
    // Otherwise the first link takes the focus, and Enter would open it instead.
    ok->SetFocus();
    sizer->Add(ok, 0, wxALL | wxALIGN_RIGHT, kButtonBorder);
}

}  // namespace

void AboutBox::Show(wxWindow* parent)
{
    // Only the title goes through translation; the lines below are fixed English.
    wxDialog dialog(parent, wxID_ANY, wxGetTranslation("About Kestrine"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE, "dialog");
    dialog.SetIcon(AppIcon::Get());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddLine(&dialog, sizer, ProductInfo::kTitle);
    // The company name is filled in from ProductInfo at run time.
    AddLine(&dialog, sizer, wxString::Format("Copyright (C) 2009-2025 %s", ProductInfo::kCompanyName));
    AddLine(&dialog, sizer, wxString::Format("Version %s", ProductInfo::kVersion));
    // The mail text serves both as the link's label and as its address.
    AddRow(&dialog, sizer, {{"Support contact: ", {}}, {MakerAddresses::kSupportMail, MakerAddresses::kSupportMail}});
    AddRow(&dialog, sizer,
           {{"This tool has been written using ", {}},
            {"wxWidgets", kToolkitSite},
            {wxString::Format(" and was compiled with version %d.%d.%d of this library", wxMAJOR_VERSION,
                              wxMINOR_VERSION, wxRELEASE_NUMBER),
             {}}});
    AddRow(&dialog, sizer,
           {{"The complete source of this application can be obtained by contacting ", {}},
            {ProductInfo::kCompanyName, ManualAddresses::OfThisProgram().HomePage()}});
    AddOkButton(&dialog, sizer);
    // Sets the sizer and shrinks the dialog to the rows' minimum size, so the longest row sets the
    // width.
    dialog.SetSizerAndFit(sizer);
    dialog.ShowModal();
}
