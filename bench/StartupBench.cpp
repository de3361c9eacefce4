/*
 * Compares the start-up of the main window with a bare frame showing the same rows, on one
 * simulated system made current for the whole process. Compare first checks that both windows
 * would show identical rows. It then alternates the two start-ups for the given number of rounds.
 */
#include "bench/StartupBench.h"

#include "bench/BareFrame.h"
#include "bench/BenchRows.h"
#include "bench/BenchSystem.h"
#include "bench/GuiSession.h"

#include "app/MainFrame.h"
#include "product/ProductInfo.h"

#include <stdexcept>

namespace {

// From nothing to the first idle moment with the window shown, and on to its list and log
// painted; the window's destruction is not counted.
template <class Make>
Measure::Timing StartUp(Make make)
{
    wxFrame* frame = nullptr;
    // The operation covers construction plus showing until idle. The paint is timed separately and
    // added to give the settled figure.
    const double operation = Measure::Seconds([&] {
        frame = make();
        GuiSession::ShowUntilIdle(*frame);
    });
    const double paint = Measure::Seconds([&] { GuiSession::Paint(*frame); });
    // Disposal comes after both timings, so destruction never counts.
    GuiSession::Dispose(frame);
    return {operation, operation + paint};
}

void CheckRows(const BenchRows::Rows& rows)
{
    MainFrame* frame = GuiSession::NewMainFrame();
    // Reads the rows the main window's list control actually shows, found by its window name, and
    // compares them with the rows derived from the document.
    const bool same = BenchRows::Same(rows, BenchRows::Shown(*wxStaticCast(frame->FindWindow("listCtrl"), AdapterListCtrl)));
    GuiSession::Dispose(frame);
    if (!same)
        throw std::runtime_error("the bare frame's rows differ from the main window's");
}

}  // namespace

Measure::TimingMedians StartupBench::Compare(const nlohmann::ordered_json& document, int rounds)
{
    const BenchSystem system(document);
    // The system is made current before CheckRows and the rounds build any main window.
    system.MakeCurrent();
    // The rows are computed once, outside the timing, so the bare frame does no text work inside
    // the rounds.
    const BenchRows::Rows rows = BenchRows::Of(document);
    CheckRows(rows);
    return Measure::Interleaved(
        rounds, [] { return StartUp([] { return GuiSession::NewMainFrame(); }); },
        [&rows] { return StartUp([&rows] { return new BareFrame(ProductInfo::kTitle, rows); }); });
}
