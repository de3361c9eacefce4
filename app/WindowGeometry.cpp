#include "app/WindowGeometry.h"

#include <wx/config.h>
#include <wx/log.h>
#include <wx/window.h>

#include <algorithm>
#include <climits>

WindowGeometry::WindowGeometry(const wxString& group) : group_(group) {}

wxRect WindowGeometry::Read(const wxRect& defaults) const
{
    // A damaged store file makes the toolkit log its parse errors, which would pop up as
    // message boxes before the window is shown; what cannot be read takes its default, silently.
    wxLogNull quiet;
    wxRect rect = defaults;
    if (const wxConfigBase* store = wxConfigBase::Get()) {
        rect.height = ReadValue(*store, "h", defaults.height);
        rect.width = ReadValue(*store, "w", defaults.width);
        rect.x = ReadValue(*store, "x", defaults.x);
        rect.y = ReadValue(*store, "y", defaults.y);
    }
    // A window left on a monitor that is gone, or beside the primary one, comes back onto
    // the primary display; one that would show less than a grip's worth of itself comes back
    // that far. The size stays as it was.
    const wxSize display = wxGetDisplaySize();
    rect.x = OnDisplay(rect.x, display.x, std::min(rect.width, kVisibleWidth));
    rect.y = OnDisplay(rect.y, display.y, std::min(rect.height, kVisibleHeight));
    return rect;
}

void WindowGeometry::Save(const wxWindow& window) const
{
    // Muted from the start: a store created only now may log its file's parse errors too.
    wxLogNull quiet;
    wxConfigBase* store = wxConfigBase::Get();
    if (!store)
        return;
    const wxRect rect = window.GetRect();
    WriteValue(*store, "h", rect.height);
    WriteValue(*store, "w", rect.width);
    WriteValue(*store, "x", rect.x);
    WriteValue(*store, "y", rect.y);
    store->Flush();
}

wxString WindowGeometry::Key(const char* name) const
{
    return wxString::Format("/%s/%s", group_, name);
}

int WindowGeometry::ReadValue(const wxConfigBase& store, const char* name, int fallback) const
{
    // The store reads into a long, which can hold more than the rectangle can.
    long value = 0;
    if (!store.Read(Key(name), &value) || value < INT_MIN || value > INT_MAX)
        return fallback;
    return static_cast<int>(value);
}

void WindowGeometry::WriteValue(wxConfigBase& store, const char* name, int value) const
{
    store.Write(Key(name), static_cast<long>(value));
}

int WindowGeometry::OnDisplay(int coordinate, int displayExtent, int visible)
{
    if (coordinate < 0 || coordinate >= displayExtent)
        return 0;
    return std::max(0, std::min(coordinate, displayExtent - visible));
}
