/*
 * Forwards the transport library's driver calls, converting wx strings to UTF-8 for it.
 * IsInstalled checks usable() first and reports its own failure. Install and Remove hand the
 * library's result back unchanged.
 */
#include "driver/CaptureDriver.h"

#include <string>

CaptureDriver::CaptureDriver(const TransportLayer& library, ErrorSink reportError)
    : library_(library), reportError_(std::move(reportError))
{
}

bool CaptureDriver::IsInstalled(const wxString& driverName) const
{
    if (!library_.usable())
        return false;
    uint8_t installed = 0;
    const int32_t result = library_.isDriverInstalled(driverName.utf8_str(), &installed, 0, 0);
    if (result != 0)
        reportError_(wxString::Format("Error calling 'TLIQV_IsDriverInstalled': %d.\n", result));
    return installed != 0;
}

int32_t CaptureDriver::Install(const wxString& mainFile, const std::vector<wxString>& otherFiles) const
{
    std::vector<std::string> others;
    for (const auto& file : otherFiles)
        others.emplace_back(file.utf8_str());
    // The pointers point into the strings of others, which must stay alive and unchanged until
    // installDriver returns.
    std::vector<const char*> pointers;
    for (const auto& file : others)
        pointers.push_back(file.c_str());
    // An empty list is passed as null with a count of 0.
    return library_.installDriver(mainFile.utf8_str(), pointers.empty() ? nullptr : pointers.data(), pointers.size(), 0,
                                  0);
}

int32_t CaptureDriver::Remove(const wxString& driverName) const
{
    return library_.removeDriver(driverName.utf8_str(), 0, 0);
}
