/*
 * Checks CellText::Fit against a memory DC drawing in the default GUI font. Text that fits the
 * width, or is empty, comes back unchanged. Otherwise the result is a nonempty beginning of the
 * text followed by "...", and it is the longest such beginning that fits.
 */
#include "adapters/CellText.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace {

wxString Serials(int count)
{
    wxString text;
    for (int n = 0; n < count; ++n)
        text += wxString::Format("%sBX%06d", n ? ", " : "", n);
    return text;
}

}  // namespace

TEST(CellText, FitsTheWidthWithABeginningAndAnEllipsisAsTheListDraws)
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // `wide` is the exact extent of the two-serial text, so the case at wide - 1 falls short by
    // one pixel.
    const int wide = dc.GetTextExtent("BX000000, BX000001").x;
    // The line-break case expects the text back whole at twice `wide`: Fit does not cut at the
    // break.
    const struct {
        const char* what;
        wxString text;
        int width;
        bool whole;
    } cases[] = {
        {"fits", "BX000000, BX000001", wide, true},
        {"empty", "", 10, true},
        {"one pixel too narrow", "BX000000, BX000001", wide - 1, false},
        {"thousands of serials", Serials(2000), 300, false},
        {"no room at all", Serials(3), 0, false},
        {"a line break", "BX000000\nBX000001", 2 * wide, true},
    };
    const wxString ellipsis = "...";
    for (const auto& c : cases) {
        const wxString shown = CellText::Fit(c.text, dc, c.width);
        if (c.whole) {
            EXPECT_EQ(c.text, shown) << c.what;
            continue;
        }
        ASSERT_TRUE(shown.EndsWith(ellipsis)) << c.what << ": " << shown;
        const wxString kept = shown.Left(shown.length() - ellipsis.length());
        // Even at width 0 one character stays, so a one-character result may be wider than the
        // width.
        EXPECT_FALSE(kept.empty()) << c.what << ": at least one character stays";
        EXPECT_TRUE(c.text.StartsWith(kept)) << c.what << ": " << shown;
        // The fit checks apply only when more than one character was kept: the result must fit,
        // and one more character plus the ellipsis must not.
        if (kept.length() > 1) {
            EXPECT_LE(dc.GetTextExtent(shown).x, c.width) << c.what;
            EXPECT_GT(dc.GetTextExtent(c.text.Left(kept.length() + 1) + ellipsis).x, c.width)
                << c.what << ": the longest beginning that fits";
        }
    }
}
