#pragma once

#include "driver/TransportLayer.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

// The library's list of the capture filter's bindings, one per adapter it can serve.
// Indices stay valid from one Rebuild() to the next. Failures are reported as one error
// line each and never stop anything.
class BindingList {
public:
    using ErrorSink = std::function<void(const wxString&)>;

    BindingList(const TransportLayer& library, ErrorSink reportError);

    // Deletes the library's list and creates it anew; answers the count as the library
    // left it, also after a failed create.
    uint64_t Rebuild() const;
    // A text item of a binding; whatever text came back, also after a failure.
    wxString QueryString(uint64_t binding, int32_t infoId) const;
    bool IsEnabled(uint64_t binding) const;
    void Configure(uint64_t binding, bool enable) const;

private:
    const TransportLayer& library_;
    ErrorSink reportError_;
};
