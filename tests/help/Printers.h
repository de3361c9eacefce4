/*
 * Lets GoogleTest print wxColour as "rgb(r, g, b)", wxPoint as "(x, y)" and wxSize as "w x h" when
 * an assertion on these toolkit values fails.
 */
#pragma once

// Readable toolkit values in test failure messages.
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <ostream>

inline void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << "rgb(" << int(colour.Red()) << ", " << int(colour.Green()) << ", " << int(colour.Blue()) << ")";
}

inline void PrintTo(const wxPoint& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}

inline void PrintTo(const wxSize& size, std::ostream* out)
{
    *out << size.x << " x " << size.y;
}
