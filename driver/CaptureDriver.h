#pragma once

#include "driver/TransportLayer.h"

#include <wx/string.h>

#include <functional>
#include <vector>

// The library calls that ask for, install and remove the capture filter driver. Results go
// back to the caller, which reports them; only the install-state query reports its own
// failure, as it is asked from many places.
class CaptureDriver {
public:
    using ErrorSink = std::function<void(const wxString&)>;

    CaptureDriver(const TransportLayer& library, ErrorSink reportError);

    // False without a call when the library is not usable; the byte as the library left it
    // otherwise, also after a failed call.
    bool IsInstalled(const wxString& driverName) const;
    int32_t Install(const wxString& mainFile, const std::vector<wxString>& otherFiles) const;
    int32_t Remove(const wxString& driverName) const;

private:
    const TransportLayer& library_;
    ErrorSink reportError_;
};
