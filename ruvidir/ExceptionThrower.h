#pragma once

#include "qvsdk/DeviceManagerApi.h"
#include "ruvidir/RaiseOrigin.h"

#include <cstdint>
#include <string>

namespace qvPELLIX::ruvidir {

// Turns a result code of the device-manager library into the exception of its class, with
// the message naming the component concerned (looked up through the library now) and the
// origin text "<origin name> (line: <line>)".
class ExceptionThrower {
public:
    [[noreturn]] static void throwForError(const char* originName, int line, int32_t code, ComponentHandle handle,
                                           const std::string& extra = std::string());
    [[noreturn]] static void throwForError(const RaiseOrigin& origin, int32_t code, ComponentHandle handle,
                                           const std::string& extra = std::string());

private:
    // What an enclosing raise for the same handle has already seen fail. A failure while
    // gathering a message is raised in place of the first one, and that raise must not
    // repeat the step that failed, or a library answering the step with a code that needs
    // the same step again would never let the raise end.
    struct Failed {
        bool handle = false;
        bool type = false;
        bool name = false;
        bool limit = false;
    };

    [[noreturn]] static void raise(const RaiseOrigin& origin, int32_t code, ComponentHandle handle,
                                   const std::string& extra, Failed failed);
    static void checkHandle(ComponentHandle handle, Failed failed);
    static void checkProperty(ComponentHandle handle, Failed failed);
    static std::string name(ComponentHandle handle, Failed failed);
    static std::string limit(ComponentHandle handle, int32_t valueIndex, Failed failed);
};

}  // namespace qvPELLIX::ruvidir
