#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxConfigBase;
class wxWindow;

// The position and size of a top-level window, kept from one run to the next in the
// toolkit's global configuration store: the integers x, y, w and h of the window's outer
// rectangle, below a group named after the window.
class WindowGeometry {
public:
    explicit WindowGeometry(const wxString& group);
    virtual ~WindowGeometry() = default;

    // The stored rectangle. A value that is missing or is no 32-bit integer takes the
    // default's value; a position at or beyond the primary display's extent, or negative,
    // becomes 0 on that axis only; a position on the display that leaves less than 100 × 30
    // pixels of the window on it moves back until that much (or the whole window) shows.
    // Reading writes nothing to the store.
    wxRect Read(const wxRect& defaults) const;
    // Stores the window's current outer position and size, all four values every time.
    // A store that cannot be written is not reported.
    void Save(const wxWindow& window) const;

private:
    wxString Key(const char* name) const;
    int ReadValue(const wxConfigBase& store, const char* name, int fallback) const;
    void WriteValue(wxConfigBase& store, const char* name, int value) const;
    static int OnDisplay(int coordinate, int displayExtent, int visible);

    static constexpr int kVisibleWidth = 100;
    static constexpr int kVisibleHeight = 30;

    wxString group_;
};
