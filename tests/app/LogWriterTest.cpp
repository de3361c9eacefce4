/*
 * Checks that the log writer, inside nested batches, gathers consecutive appends of one style into
 * a single pane append. A run is written when the style changes, and whatever is left is written
 * when the outermost batch ends. Text order, per-run colours and the user's selection must all be
 * kept. Outside a batch, each message goes to the pane at once. A text control subclass counts the
 * appends the writer makes so the batching can be measured.
 */
#include "app/LogStyle.h"
#include "app/LogWriter.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace {

// A log pane that counts the texts handed to it.
class CountingPane : public wxTextCtrl {
public:
    explicit CountingPane(wxWindow* parent)
        : wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                     wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH)
    {
    }
    // Counts each call and then passes the text on, so the test sees how many appends the writer
    // made.
    void AppendText(const wxString& text) override
    {
        ++appends;
        wxTextCtrl::AppendText(text);
    }
    int appends = 0;
};

// Reads the text colour at one position through GetStyle; this relies on the pane being a rich
// control (wxTE_RICH).
wxColour ColourAt(wxTextCtrl& pane, long position)
{
    wxTextAttr style;
    pane.GetStyle(position, style);
    return style.GetTextColour();
}

}  // namespace

TEST(LogWriter, ABatchJoinsRunsOfOneStyleAndKeepsOrderColoursAndTheSelection)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "log");
    auto* pane = new CountingPane(frame);
    pane->AppendText("user text\n");
    pane->SetSelection(0, 4);
    // The counter is reset after the test's own setup text so only the writer's appends are
    // counted.
    pane->appends = 0;
    LogWriter writer;
    writer.SetPane(pane);
    {
        const LogWriter::Batch batch(writer);
        writer.Append("n1 ", LogStyle::Normal());
        writer.Append("n2\n", LogStyle::Normal());
        // The empty Hint text makes no run of its own: the total stays at three appends, and the
        // normal and error runs around it are unaffected.
        writer.Append("", LogStyle::Hint());
        writer.Append("e1 ", LogStyle::Error());
        {
            // When the inner batch ends it writes nothing; only the end of the outermost batch
            // flushes the pending error run.
            const LogWriter::Batch inner(writer);
            writer.Append("e2\n", LogStyle::Error());
        }
        EXPECT_EQ(1, pane->appends) << "the normal run went in when the error run began; the error run waits "
                                       "for the outer batch's end";
        writer.Append("n3\n", LogStyle::Normal());
    }
    EXPECT_EQ(3, pane->appends) << "one append per run of one style";
    EXPECT_EQ("user text\nn1 n2\ne1 e2\nn3\n", pane->GetValue().utf8_string());
    const wxString value = pane->GetValue();
    EXPECT_EQ(*wxBLACK, ColourAt(*pane, value.Find("n2")));
    EXPECT_EQ(*wxRED, ColourAt(*pane, value.Find("e1")));
    EXPECT_EQ(*wxRED, ColourAt(*pane, value.Find("e2")));
    EXPECT_EQ(*wxBLACK, ColourAt(*pane, value.Find("n3")));
    // The 0..4 selection made before the writer appended must still be in place afterwards.
    long from = 0;
    long to = 0;
    pane->GetSelection(&from, &to);
    EXPECT_EQ(0, from);
    EXPECT_EQ(4, to);

    writer.Append("alone\n", LogStyle::Hint());
    EXPECT_EQ(4, pane->appends) << "outside a batch a message goes in at once";
    frame->Destroy();
}
