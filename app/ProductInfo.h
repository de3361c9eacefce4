#pragma once

#include <wx/string.h>

// Names and numbers the program shows or hands on in several places.
namespace ProductInfo {

inline const char* const kCompanyName = "TAVREL Systems";
inline const char* const kVersion = "2.11.2.1399";
// The capture filter driver as the transport-layer library knows it.
inline const char* const kDriverName = "qv_gigecapture";

// The main window's title; the About box repeats it as its first line.
inline wxString Title()
{
    return wxString::Format("Kestrine - Configuration Tool For %s GigE Vision(tm) Host Drivers(%s)", kCompanyName,
                            kVersion);
}

}  // namespace ProductInfo
