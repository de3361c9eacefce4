#include "help/NICSetupHintDlg.h"

#include "help/DrawingCanvas.h"
#include "help/NICSetupHint.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kSpacer = 10;
constexpr int kMargin = 5;
constexpr int kButtonBorder = 7;

}  // namespace

wxBEGIN_EVENT_TABLE(NICSetupHintDlg, wxDialog)
    EVT_BUTTON(ID_HINT_DONE, NICSetupHintDlg::OnBtnDone)
    EVT_BUTTON(ID_HINT_BACK, NICSetupHintDlg::OnBtnBack)
    EVT_BUTTON(ID_HINT_NEXT, NICSetupHintDlg::OnBtnNext)
    EVT_SHOW(NICSetupHintDlg::OnShow)
    EVT_MOVE(NICSetupHintDlg::OnMove)
wxEND_EVENT_TABLE()

NICSetupHintDlg::NICSetupHintDlg(wxWindow* parent, wxWindowID id, const wxString& title, const NICSetupHint* hint,
                                 const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name), hint(hint), requestedPosition(pos)
{
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    topSizer->Add(kSpacer, kSpacer);
    topSizer->Add(CreateTextRow(panel), 0, wxEXPAND);
    if (!hint->checkLines.empty()) {
        topSizer->Add(kSpacer, kSpacer);
        topSizer->Add(CreateCheckRows(panel), 0, wxEXPAND);
    }
    topSizer->Add(kSpacer, kSpacer);
    topSizer->Add(CreateScreenshotRow(panel), 8, wxEXPAND);
    topSizer->Add(kSpacer, kSpacer);
    topSizer->Add(CreateButtonRow(panel), 0, wxEXPAND);
    panel->SetSizer(topSizer);
    FitToContent(topSizer);
}

wxSizer* NICSetupHintDlg::CreateTextRow(wxWindow* panel)
{
    auto* text = new wxStaticText(panel, wxID_ANY, hint->text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    // The text must never make the dialog wider than its screenshot.
    text->Wrap(hint->bitmap.GetWidth());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(kMargin, kMargin);
    row->Add(text, 0, wxEXPAND);
    row->Add(kMargin, kMargin);
    return row;
}

wxSizer* NICSetupHintDlg::CreateCheckRows(wxWindow* panel)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (const HintCheckLine& line : hint->checkLines) {
        auto* text = new wxStaticText(panel, wxID_ANY, wxString::FromUTF8(line.text), wxDefaultPosition, wxDefaultSize,
                                      0, "checkText");
        if (line.failing)
            text->SetForegroundColour(*wxRED);
        text->Wrap(hint->bitmap.GetWidth());
        column->Add(text, 0, wxEXPAND);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(kMargin, kMargin);
    row->Add(column, 0, wxEXPAND);
    row->Add(kMargin, kMargin);
    return row;
}

wxSizer* NICSetupHintDlg::CreateScreenshotRow(wxWindow* panel)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, panel, "Example Screenshot: ");
    box->Add(new DrawingCanvas(panel, hint->bitmap), 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(kMargin, kMargin);
    row->Add(box);
    row->Add(kMargin, kMargin);
    return row;
}

wxSizer* NICSetupHintDlg::CreateButtonRow(wxWindow* panel)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Takes all free width, so that the buttons stand together at the right edge.
    row->Add(0, 0, 100);
    btnDone = CreateButton(panel, row, ID_HINT_DONE, "&Done", true);
    btnBack = CreateButton(panel, row, ID_HINT_BACK, "< Back", hint->backEnabled);
    btnNext = CreateButton(panel, row, ID_HINT_NEXT, "Next >", hint->nextEnabled);
    return row;
}

wxButton* NICSetupHintDlg::CreateButton(wxWindow* panel, wxSizer* row, int id, const wxString& label, bool enabled)
{
    auto* button = new wxButton(panel, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    button->Enable(enabled);
    row->Add(button, 0, wxALL, kButtonBorder);
    return button;
}

void NICSetupHintDlg::FitToContent(wxSizer* topSizer)
{
    topSizer->SetSizeHints(this);
    SetClientSize(topSizer->GetMinSize());
    SetSizeHints(GetSize());
}

void NICSetupHintDlg::OnShow(wxShowEvent& event)
{
    // The window system may centre a modal dialog over its parent when it maps it; the
    // page's own place is taken again once that has happened.
    placementsLeft = event.IsShown() && requestedPosition != wxDefaultPosition ? 5 : 0;
    if (placementsLeft > 0)
        CallAfter([this] { Move(requestedPosition); });
    event.Skip();
}

void NICSetupHintDlg::OnMove(wxMoveEvent& event)
{
    // The centring may arrive after the first correction when the machine is busy: the page
    // takes its place again until it holds, a few times at most, so that a window manager
    // that insists on its own placement does not start an endless tug of war.
    if (placementsLeft > 0 && GetPosition() != requestedPosition) {
        --placementsLeft;
        CallAfter([this] { Move(requestedPosition); });
    } else if (GetPosition() == requestedPosition) {
        placementsLeft = 0;
    }
    event.Skip();
}

void NICSetupHintDlg::OnBtnDone(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

void NICSetupHintDlg::OnBtnBack(wxCommandEvent&)
{
    EndModal(wxID_BACKWARD);
}

void NICSetupHintDlg::OnBtnNext(wxCommandEvent&)
{
    EndModal(wxID_FORWARD);
}
