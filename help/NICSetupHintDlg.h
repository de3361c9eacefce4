#pragma once

#include <wx/dialog.h>

class wxButton;
class wxSizer;
struct NICSetupHint;

enum HintButtonId {
    ID_HINT_DONE = 1,
    ID_HINT_BACK = 2,
    ID_HINT_NEXT = 3,
};

// One page of the setup hints: the hint text above its example screenshot, and Done, Back
// and Next. ShowModal returns wxID_CANCEL (Done or the close box), wxID_BACKWARD or
// wxID_FORWARD; the caller opens the next page in a new dialog.
class NICSetupHintDlg : public wxDialog {
public:
    NICSetupHintDlg(wxWindow* parent, wxWindowID id, const wxString& title, const NICSetupHint* hint,
                    const wxPoint& pos, const wxSize& size, long style, const wxString& name);

    virtual void OnBtnDone(wxCommandEvent& event);
    virtual void OnBtnBack(wxCommandEvent& event);
    virtual void OnBtnNext(wxCommandEvent& event);

private:
    wxSizer* CreateTextRow(wxWindow* panel);
    wxSizer* CreateCheckRows(wxWindow* panel);
    wxSizer* CreateScreenshotRow(wxWindow* panel);
    wxSizer* CreateButtonRow(wxWindow* panel);
    wxButton* CreateButton(wxWindow* panel, wxSizer* row, int id, const wxString& label, bool enabled);
    void FitToContent(wxSizer* topSizer);
    void OnShow(wxShowEvent& event);
    void OnMove(wxMoveEvent& event);

    const NICSetupHint* hint;
    wxButton* btnDone = nullptr;
    wxButton* btnBack = nullptr;
    wxButton* btnNext = nullptr;
    wxPoint requestedPosition;
    // Corrections of the position left while the window system may still move the dialog.
    int placementsLeft = 0;

    wxDECLARE_EVENT_TABLE();
};
