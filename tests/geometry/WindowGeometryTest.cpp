/*
 * Tests that WindowGeometry reads a window's rectangle from its own named group in a settings file
 * and saves a frame's rectangle back there. A read keeps each value it can parse, falls back to
 * the matching default value alone for each one it can't, and pulls a position that lies off the
 * primary display back onto it. Each test first creates a GeometryStore, then writes, reads or
 * removes the file through it. GeometryStore::Forget is called between writing and reading, so the
 * read behaves as a later run's would. PlacedFrame supplies a real, never-shown frame for Save to
 * measure.
 */
#include "tests/geometry/GeometryStore.h"

#include "app/WindowGeometry.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <filesystem>

namespace {

// The fallback rectangle that most reads pass. In the damaged-file test, the missing h comes back
// as its 480.
const wxRect kDefaults(0, 0, 800, 480);

// Builds a new WindowGeometry on each call, so every read goes to the store itself.
wxRect ReadMainFrame(const wxRect& defaults = kDefaults)
{
    return WindowGeometry("MainFrame").Read(defaults);
}

// A top-level window placed at a rectangle, never shown.
class PlacedFrame {
public:
    // The frame is created at exactly this position and size; SavedGeometryIsReadBackByTheNextRun
    // asserts that before saving.
    explicit PlacedFrame(const wxRect& rect)
        : frame_(new wxFrame(nullptr, wxID_ANY, "placed", rect.GetPosition(), rect.GetSize()))
    {
    }
    ~PlacedFrame()
    {
        // For a top-level window, Destroy only queues the deletion; the idle processing that
        // follows performs it, so the frame is gone before the next test starts.
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }
    // Copying would hand one frame to two destructors, which would destroy it twice.
    PlacedFrame(const PlacedFrame&) = delete;
    PlacedFrame& operator=(const PlacedFrame&) = delete;
    const wxFrame& operator*() const { return *frame_; }

private:
    wxFrame* frame_;
};

}  // namespace

// The file must still not exist after the reads, so a read with nothing stored creates no file.
TEST(WindowGeometry, NothingStoredGivesTheDefaultsAndReadingWritesNothing)
{
    GeometryStore store;
    // Two different defaults show that the read passes the given rectangle through rather than a
    // fixed one.
    for (const wxRect& defaults : {kDefaults, wxRect(10, 20, 640, 400)})
        EXPECT_EQ(defaults, ReadMainFrame(defaults)) << defaults;
    GeometryStore::Forget();
    EXPECT_FALSE(store.Exists());
}

TEST(WindowGeometry, SavedGeometryIsReadBackByTheNextRun)
{
    GeometryStore store;
    const wxRect placed(120, 80, 900, 600);
    {
        PlacedFrame frame(placed);
        ASSERT_EQ(placed, (*frame).GetRect());
        // The frame is destroyed at the end of this block, so the check below sees what Save wrote
        // on its own.
        WindowGeometry("MainFrame").Save(*frame);
    }
    EXPECT_EQ(ValuesOf(placed), store.Values());
    GeometryStore::Forget();
    EXPECT_EQ(placed, ReadMainFrame());
    // Each window has its own group.
    EXPECT_EQ(kDefaults, WindowGeometry("OtherFrame").Read(kDefaults));
}

// For example, on a 1920-pixel-wide display, x = 1821 leaves only 99 pixels showing and comes back
// as 1820, while x = 1920 or x = -1 comes back as 0; y follows the same rule with 30 pixels.
TEST(WindowGeometry, PositionOffThePrimaryDisplayComesBackAsZeroOnThatAxisOnlyAndACornerComesBackFurther)
{
    const wxSize display = wxGetDisplaySize();
    const struct {
        int x, y;
        int expectedX, expectedY;
    } cases[] = {
        {0, 0, 0, 0},
        // Less than 100 × 30 pixels of the window on the display: pulled back that far.
        {display.x - 1, display.y - 1, display.x - 100, display.y - 30},
        {display.x - 100, display.y - 30, display.x - 100, display.y - 30},
        {display.x - 99, 40, display.x - 100, 40},
        {display.x, 30, 0, 30},
        {display.x + 500, 30, 0, 30},
        {-1, 30, 0, 30},
        {-1920, 30, 0, 30},
        {40, display.y, 40, 0},
        {40, -200, 40, 0},
        {display.x, -1, 0, 0},
    };
    GeometryStore store;
    for (const auto& c : cases) {
        // The size stays as stored, even where it is larger than the display.
        const wxRect stored(c.x, c.y, display.x + 100, 500);
        // Each case replaces the whole stored group before reading it.
        store.WriteValues(ValuesOf(stored));
        EXPECT_EQ(wxRect(c.expectedX, c.expectedY, stored.width, stored.height), ReadMainFrame()) << stored;
    }
}

// Example: w = "12.5" gives (110, 120, 640, 600). Only the width takes its default.
TEST(WindowGeometry, ValueThatIsNoIntegerFallsBackToItsOwnDefaultAlone)
{
    const wxRect defaults(10, 20, 640, 400);
    const wxRect stored(110, 120, 900, 600);
    const struct {
        const char* key;
        // A pointer to a member lets one loop swap each of the four fields in turn.
        int wxRect::*field;
    } keys[] = {{"x", &wxRect::x}, {"y", &wxRect::y}, {"w", &wxRect::width}, {"h", &wxRect::height}};
    const char* const unreadable[] = {"", "abc", "12abc", "12.5", "0x10", "1e3", "2147483648", "-2147483649",
                                      "99999999999"};
    GeometryStore store;
    for (const auto& key : keys) {
        for (const char* value : unreadable) {
            GeometryValues values = ValuesOf(stored);
            values[key.key] = value;
            store.WriteValues(values);
            wxRect expected = stored;
            expected.*key.field = defaults.*key.field;
            EXPECT_EQ(expected, ReadMainFrame(defaults)) << key.key << "=" << value;
        }
    }
}

// x is read as the lowest int but is then pulled back to 0 as off the display. The plus sign and
// the surrounding blanks are accepted.
TEST(WindowGeometry, ValuesAtTheLimitsOfAnIntegerAreRead)
{
    GeometryStore store;
    store.WriteValues({{"x", "-2147483648"}, {"y", "+7"}, {"w", "2147483647"}, {"h", " 600 "}});
    EXPECT_EQ(wxRect(0, 7, 2147483647, 600), ReadMainFrame());
}

// The values before the unclosed "[MainFrame" header are ignored, later lines override them, and
// the missing h comes from kDefaults. An empty LogCapture means the damage produced no log
// message.
TEST(WindowGeometry, DamagedStoreFileIsReadSilently)
{
    GeometryStore store;
    store.WriteText("garbage without a value\n[MainFrame\nx=5\n[MainFrame]\nx=15\ny=25\nw=900\n\x01\x02\n"
                    "[Other]\nk=1\nk=2\n");
    LogCapture log;
    EXPECT_EQ(wxRect(15, 25, 900, 480), ReadMainFrame());
    EXPECT_TRUE(log.messages().empty()) << log.messages().front();
}

// Save replaces the unreadable y and keeps the other group untouched.
TEST(WindowGeometry, SaveWritesAllFourValuesEveryTime)
{
    GeometryStore store;
    store.WriteText("[MainFrame]\nx=5\ny=junk\n[Other]\nkept=1\n");
    const wxRect placed(30, 40, 820, 500);
    PlacedFrame frame(placed);
    WindowGeometry("MainFrame").Save(*frame);
    EXPECT_EQ(ValuesOf(placed), store.Values());
    EXPECT_EQ(GeometryValues({{"kept", "1"}}), store.Values("Other"));

    // A run that leaves the window as it found it writes the same values again, even when
    // the file went away meanwhile.
    store.WriteValues(ValuesOf(placed));
    ASSERT_EQ(placed, ReadMainFrame());
    // Even with the file removed and the frame unchanged, Save still writes all four values.
    store.Remove();
    WindowGeometry("MainFrame").Save(*frame);
    EXPECT_EQ(ValuesOf(placed), store.Values());
}

// The store's path is a directory, so the write fails, and the test requires that this failure
// logs nothing.
TEST(WindowGeometry, StoreThatCannotBeWrittenIsNotReported)
{
    GeometryStore store;
    // A folder where the file should be: the flush cannot replace it.
    std::filesystem::create_directory(store.path());
    PlacedFrame frame(wxRect(30, 40, 820, 500));
    LogCapture log;
    WindowGeometry("MainFrame").Save(*frame);
    EXPECT_TRUE(log.messages().empty()) << log.messages().front();
}
