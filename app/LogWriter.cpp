/*
 * Appends log text to the pane; while any Batch is alive, text of one style in a row is buffered
 * and written as one append.
 */
#include "app/LogWriter.h"

LogWriter::Batch::Batch(LogWriter& writer) : writer(writer)
{
    ++writer.batches;
}

LogWriter::Batch::~Batch()
{
    // Only the outermost Batch flushes, so nested batches join into one write.
    if (--writer.batches == 0)
        writer.Flush();
}

void LogWriter::Append(const wxString& text, const wxTextAttr& style)
{
    if (!pane || text.empty())
        return;
    if (batches == 0) {
        Write(text, style);
        return;
    }
    // A change of style flushes first, because one write gives its whole range a single style.
    if (!pending.empty() && !(style == pendingStyle))
        Flush();
    pending += text;
    pendingStyle = style;
}

void LogWriter::Flush()
{
    if (pending.empty())
        return;
    Write(pending, pendingStyle);
    pending.clear();
}

void LogWriter::Write(const wxString& text, const wxTextAttr& style)
{
    // A selection the user made stays; the message goes to the end all the same.
    long selectionFrom = 0;
    long selectionTo = 0;
    pane->GetSelection(&selectionFrom, &selectionTo);
    const long start = pane->GetLastPosition();
    pane->AppendText(text);
    pane->SetStyle(start, pane->GetLastPosition(), style);
    if (selectionFrom != selectionTo)
        pane->SetSelection(selectionFrom, selectionTo);
}
