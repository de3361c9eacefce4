// The screenshot canvas and the built-in pictures it shows.
#include "help/DrawingCanvas.h"
#include "resources/AppIcon.h"
#include "resources/HintImages.h"

#include "tests/help/Printers.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// One built-in XPM picture: a name for the trace, its data, and the exact first string that the
// data must begin with.
struct BuiltInPicture {
    const char* name;
    HintImages::XpmData xpm;
    const char* valuesLine;
};

// In each values line, the first two numbers are the width and height that the decoded image must
// have.
const BuiltInPicture kHintPictures[] = {
    {"interrupt moderation", HintImages::InterruptModeration(), "400 476 961 2"},
    {"jumbo packet", HintImages::JumboPacket(), "400 476 1137 2"},
    {"performance options", HintImages::PerformanceOptions(), "400 476 821 2"},
    {"performance buffers", HintImages::PerformanceBuffers(), "385 311 695 2"},
    {"receive side scaling queues", HintImages::RssQueues(), "400 477 264 2"},
};

// True when no pixel has the colour the decoder gave to the transparent key.
bool IsOpaque(const wxImage& image)
{
    // Without a mask, the decoder assigned no colour to the transparent key, so no pixel can be
    // transparent.
    if (!image.HasMask())
        return true;
    // The colour the decoder gave to "None"; any pixel with this colour would show as transparent.
    const wxColour mask(image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == mask)
                return false;
    return true;
}

wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Per-channel absolute difference. For example, (20, 20, 20) is near black at tolerance 32, but
// (40, 0, 0) is not.
bool IsNear(const wxColour& a, const wxColour& b, int tolerance)
{
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

// Each channel of `mix` lies between those of `a` and `b`, give or take rounding.
bool IsBetween(const wxColour& mix, const wxColour& a, const wxColour& b)
{
    // Two units of slack on each side allow for rounding. Example: between 50 and 192, a channel
    // value of 194 passes and 195 fails.
    auto channelBetween = [](int m, int p, int q) { return std::min(p, q) - 2 <= m && m <= std::max(p, q) + 2; };
    return channelBetween(mix.Red(), a.Red(), b.Red()) && channelBetween(mix.Green(), a.Green(), b.Green()) &&
           channelBetween(mix.Blue(), a.Blue(), b.Blue());
}

// Builds an unshown frame with a canvas made from the PerformanceBuffers screenshot, and keeps
// that screenshot as an image to compare pixels against.
class DrawingCanvasTest : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "canvas");
        screenshot = wxImage(HintImages::PerformanceBuffers());
        // The canvas is a child of the frame, so destroying the frame in TearDown also destroys
        // the canvas.
        canvas = new DrawingCanvas(frame, wxBitmap(screenshot, wxBITMAP_SCREEN_DEPTH));
    }

    void TearDown() override { frame->Destroy(); }

    // What the canvas paints, on a white memory bitmap of the screenshot's size.
    wxImage Painted() const
    {
        // The DC sits in its own block so that it releases the bitmap before ConvertToImage reads
        // it.
        wxBitmap target(screenshot.GetWidth(), screenshot.GetHeight(), 24);
        {
            wxMemoryDC dc(target);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            // Paint is called directly on a memory DC, so the frame never needs to be shown.
            canvas->Paint(dc);
        }
        return target.ConvertToImage();
    }

    wxFrame* frame = nullptr;
    wxImage screenshot;
    DrawingCanvas* canvas = nullptr;
};

}  // namespace

TEST(BuiltInPicturesTest, HintScreenshotsDecodeWithTheirListedSizeAndColoursAndAreOpaque)
{
    for (const BuiltInPicture& picture : kHintPictures) {
        SCOPED_TRACE(picture.name);
        // The first string of XPM data holds the width, height, colour count and characters per
        // pixel.
        EXPECT_STREQ(picture.valuesLine, picture.xpm[0]);
        EXPECT_STREQ("   c None", picture.xpm[1]) << "the transparent key leads the colour table";
        const wxImage image(picture.xpm);
        ASSERT_TRUE(image.IsOk());
        int width = 0, height = 0;
        ASSERT_EQ(2, sscanf(picture.valuesLine, "%d %d", &width, &height));
        EXPECT_EQ(wxSize(width, height), image.GetSize());
        EXPECT_TRUE(IsOpaque(image));
    }
}

TEST(BuiltInPicturesTest, ApplicationIconIsTheOpaque32By32Emblem)
{
    const wxIcon icon = AppIcon::Get();
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(wxSize(32, 32), icon.GetSize());
    wxBitmap bitmap;
    // The icon is copied into a bitmap so that IsOpaque can check it as an image.
    bitmap.CopyFromIcon(icon);
    EXPECT_TRUE(IsOpaque(bitmap.ConvertToImage()));
}

TEST_F(DrawingCanvasTest, TakesItsScreenshotsSizeAndName)
{
    EXPECT_EQ(screenshot.GetSize(), canvas->GetMinSize());
    EXPECT_EQ("DrawingCanvas", canvas->GetName());
    EXPECT_TRUE(canvas->HasFlag(wxSUNKEN_BORDER));
}

TEST_F(DrawingCanvasTest, FramesTheBitmapWithOneBlackPixelOnItsOuterRowsAndColumns)
{
    const wxImage painted = Painted();
    const int right = painted.GetWidth() - 1;
    const int bottom = painted.GetHeight() - 1;
    // The default pen joins its lines with rounded corners, which the toolkit smooths.
    for (const wxPoint& corner : {wxPoint(0, 0), wxPoint(right, 0), wxPoint(0, bottom), wxPoint(right, bottom)})
        EXPECT_TRUE(IsNear(PixelAt(painted, corner.x, corner.y), *wxBLACK, 32)) << "corner " << corner.x << "," << corner.y;
    // Every other edge pixel must be exactly black.
    for (int x = 1; x < right; ++x) {
        ASSERT_EQ(*wxBLACK, PixelAt(painted, x, 0)) << "top row at " << x;
        ASSERT_EQ(*wxBLACK, PixelAt(painted, x, bottom)) << "bottom row at " << x;
    }
    for (int y = 1; y < bottom; ++y) {
        ASSERT_EQ(*wxBLACK, PixelAt(painted, 0, y)) << "left column at " << y;
        ASSERT_EQ(*wxBLACK, PixelAt(painted, right, y)) << "right column at " << y;
    }
    // One pixel wide: the ring inside it shows the screenshot again, hatched or not.
    int blackInside = 0;
    // If the frame were thicker than one pixel, row 1 would be mostly black; fewer than half black
    // pixels shows it is not.
    for (int x = 1; x < right; ++x)
        blackInside += PixelAt(painted, x, 1) == *wxBLACK;
    EXPECT_LT(blackInside, right / 2);
}

TEST_F(DrawingCanvasTest, ShowsTheScreenshotBetweenLightGreyLinesFromUpperLeftToLowerRight)
{
    const wxImage painted = Painted();
    const wxColour lightGrey(192, 192, 192);
    const int width = painted.GetWidth();
    const int height = painted.GetHeight();
    // A pixel counts as hatched when it differs from the screenshot at the same coordinates, which
    // assumes the canvas draws the screenshot at (0, 0).
    auto hatched = [&](int x, int y) { return PixelAt(painted, x, y) != PixelAt(screenshot, x, y); };
    int kept = 0, hatchedPixels = 0, fullGrey = 0, sameAlong = 0, sameAcross = 0;
    // Starting at 2 and stopping 2 short of each edge skips the frame and the ring inside it, and
    // keeps the x + 1 and y ± 1 neighbours in range.
    for (int y = 2; y < height - 2; ++y) {
        for (int x = 2; x < width - 2; ++x) {
            // A line maps onto itself one pixel down and to the right, not one pixel up.
            sameAlong += hatched(x, y) == hatched(x + 1, y + 1);
            sameAcross += hatched(x, y) == hatched(x + 1, y - 1);
            if (!hatched(x, y)) {
                ++kept;
                continue;
            }
            ++hatchedPixels;
            // The toolkit smooths the hatch: a pixel on a line mixes the screenshot with light grey.
            const wxColour original = PixelAt(screenshot, x, y);
            ASSERT_TRUE(IsBetween(PixelAt(painted, x, y), original, lightGrey)) << "at " << x << "," << y;
            // Counts only pixels that became light grey where the screenshot was not already close
            // to it, so the grey must come from the hatch.
            fullGrey += IsNear(PixelAt(painted, x, y), lightGrey, 12) && !IsNear(original, lightGrey, 48);
        }
    }
    // The thresholds below are more than half untouched, more than 5 percent hatched, more than 2
    // percent of the hatched pixels fully grey, over 90 percent agreement along the falling
    // diagonal and under 75 percent across it.
    const int inner = (width - 4) * (height - 4);
    EXPECT_GT(kept, inner / 2) << "the screenshot must stay visible";
    EXPECT_GT(hatchedPixels, inner / 20) << "too few hatch lines";
    EXPECT_GT(fullGrey, hatchedPixels / 50) << "the lines are light grey";
    EXPECT_GT(sameAlong, inner * 90 / 100) << "lines run from upper left to lower right";
    EXPECT_LT(sameAcross, inner * 75 / 100) << "and not from lower left to upper right";
}
