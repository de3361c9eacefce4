#pragma once

#include "driver/TransportLayer.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>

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
    // The machine's network interface the binding serves, as the kernel names it (any
    // bytes); empty for a simulated adapter, and when the library cannot tell, which is
    // no error: such a row is then not taken for one of this machine.
    std::string HostInterface(uint64_t binding) const;
    bool IsEnabled(uint64_t binding) const;
    void Configure(uint64_t binding, bool enable) const;

private:
    struct Text {
        std::string bytes;  // up to the first NUL
        int32_t result;     // the library's results of both calls, or-ed
    };
    Text Query(uint64_t binding, int32_t infoId) const;

    const TransportLayer& library_;
    ErrorSink reportError_;
};
