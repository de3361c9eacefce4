#pragma once

#include <wx/string.h>
#include <wx/textctrl.h>

// Appends the program's messages to the end of the log pane, each in its style, keeping a
// selection the user made. Inside a batch, messages of one style in a row go to the pane
// as one text: the toolkit's cost is per append, not per character.
class LogWriter {
public:
    // Joins the messages of one style in a row until it goes.
    class Batch {
    public:
        explicit Batch(LogWriter& writer);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        LogWriter& writer;
    };

    void SetPane(wxTextCtrl* pane) { this->pane = pane; }
    void Append(const wxString& text, const wxTextAttr& style);

private:
    void Flush();
    void Write(const wxString& text, const wxTextAttr& style);

    wxTextCtrl* pane = nullptr;
    int batches = 0;
    wxString pending;
    wxTextAttr pendingStyle;
};
