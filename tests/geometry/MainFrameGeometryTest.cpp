// The main window reads its geometry when it has been built and saves it when destroyed.
#include "tests/support/FrameHarness.h"
#include "tests/geometry/GeometryStore.h"
#include "tests/support/Process.h"
#include "tests/support/TempSystem.h"

#include "app/WindowIds.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/stopwatch.h>

#include <functional>

namespace {

// The geometry of a start without a stored file, and also what a program run with no file saves.
const wxRect kFirstStart(0, 0, 800, 480);

// Runs the event loop until the window is gone, at most a few seconds.
void WaitUntilClosed(FrameHarness& harness)
{
    // Pumps events in 20 ms steps for at most 5000 ms; the caller checks afterwards whether the
    // window is gone.
    wxStopWatch watch;
    while (harness.alive() && watch.Time() < 5000)
        FrameHarness::Pump(20);
}

}  // namespace

TEST(MainFrameGeometry, FirstStartOpensAtTheTopLeftWith800By480)
{
    // Declared before the harness so the file is removed before the frame reads it, and destroyed
    // after the frame, which saves on destruction.
    GeometryStore store;
    TempSystem system;
    FrameHarness harness;
    EXPECT_EQ(kFirstStart, harness.frame().GetRect());
}

TEST(MainFrameGeometry, MovedAndResizedWindowComesBackThereOnTheNextStart)
{
    GeometryStore store;
    TempSystem system;
    const wxRect moved(150, 90, 1000, 640);
    {
        FrameHarness first;
        first.frame().SetSize(moved);
        first.Close();
    }
    // Drops the global store the first frame saved into, so the next frame reads the file afresh,
    // as a new run would.
    GeometryStore::Forget();
    FrameHarness next;
    EXPECT_EQ(moved, next.frame().GetRect());
}

TEST(MainFrameGeometry, StoredPositionOffThePrimaryDisplayOpensAtZeroOnThatAxis)
{
    // The first case starts 10 pixels past the display's right edge, so x becomes 0 and y stays
    // 70; a y of -20 likewise becomes 0.
    const wxSize display = wxGetDisplaySize();
    const struct {
        wxRect stored;
        wxRect opened;
    } cases[] = {
        {{display.x + 10, 70, 900, 500}, {0, 70, 900, 500}},
        {{-300, 70, 900, 500}, {0, 70, 900, 500}},
        {{120, -20, 900, 500}, {120, 0, 900, 500}},
    };
    TempSystem system;
    for (const auto& c : cases) {
        // A new store for each case removes the previous case's file before this case's values are
        // written for the frame to read.
        GeometryStore store;
        store.WriteValues(ValuesOf(c.stored));
        FrameHarness harness;
        EXPECT_EQ(c.opened, harness.frame().GetRect()) << c.stored;
    }
}

TEST(MainFrameGeometry, EveryWayOfClosingSavesTheGeometry)
{
    const struct {
        const char* way;
        std::vector<std::string> words;
        std::function<void(FrameHarness&)> close;
    } ways[] = {
        {"close box", {"kestrine"}, [](FrameHarness& h) { h.frame().Close(); }},
        {"Exit", {"kestrine"}, [](FrameHarness& h) { h.Command(ID_EXIT); }},
        {"Done", {"kestrine"}, [](FrameHarness& h) { h.Command(ID_BTN_DONE, true); }},
        {"quit timer", {"kestrine", "quit"}, WaitUntilClosed},
    };
    TempSystem system;
    // Each way gets a different rectangle, the second being 50,40 870x530, so values saved by an
    // earlier way cannot pass for this one.
    int shift = 0;
    for (const auto& way : ways) {
        GeometryStore store;
        const wxRect left(40 + shift, 30 + shift, 860 + shift, 520 + shift);
        shift += 10;
        FrameHarness harness(way.words);
        harness.frame().SetSize(left);
        way.close(harness);
        // Top-level frames are destroyed at idle time, so idle processing runs before the window
        // is checked.
        wxTheApp->ProcessIdle();
        ASSERT_FALSE(harness.alive()) << way.way;
        // Compares the texts in the file, so the close must have flushed them to disk.
        EXPECT_EQ(ValuesOf(left), store.Values()) << way.way;
    }
}

// Unreadable values fall back per axis: x "abc", y "12abc" and an empty h give 0, 0 and 480, while
// w keeps 900.
TEST(MainFrameGeometry, ProgramKeepsItsGeometryInAFileNamedAfterItInTheHomeFolder)
{
    const wxSize display = wxGetDisplaySize();
    const struct {
        GeometryValues stored;
        GeometryValues saved;
    } runs[] = {
        {{}, ValuesOf(kFirstStart)},
        {ValuesOf({-40, 60, 900, 500}), ValuesOf({0, 60, 900, 500})},
        {ValuesOf({display.x, 60, 900, 500}), ValuesOf({0, 60, 900, 500})},
        {{{"x", "abc"}, {"y", "12abc"}, {"w", "900"}, {"h", ""}}, ValuesOf({0, 0, 900, 480})},
    };
    TempSystem system;
    const std::string home = system.folder() + "/home";
    for (const auto& run : runs) {
        // The file is ".kestrine" in the home folder the program is given.
        GeometryStore store(home + "/.kestrine");
        if (!run.stored.empty())
            store.WriteValues(run.stored);
        const ProcessResult result =
            Process::Run({KESTRINE_BIN, "quit"}, {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/.config"}});
        EXPECT_EQ(0, result.exitCode) << result.output;
        EXPECT_EQ(run.saved, store.Values());
    }
}
