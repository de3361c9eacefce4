#pragma once

#include "qvsdk/DeviceManagerApi.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvPELLIX::ruvidir {

// The library calls that hand back text, with their buffer handling but without raising:
// the component classes raise what these answer, and ExceptionThrower uses them to gather
// names and limits while it raises something else.
class LibraryText {
public:
    struct Answer {
        int32_t result;
        std::string text;
    };

    // The first size offered for a text, and the largest buffer ever offered: a library that
    // keeps asking for more gets kInputBufferTooSmall as the answer instead.
    static constexpr size_t kFirstBufferSize = 8192;
    static constexpr size_t kMaxBufferSize = 16 * 1024 * 1024;

    // DMR_GetComponentString through duplicateText; a pointer left null gives empty text.
    static Answer componentString(ComponentHandle handle, int32_t kind, int32_t first, int32_t index);

    // DMR_ReadPropertyString, offered the size the library asks for while it answers
    // kInputBufferTooSmall, up to kMaxBufferSize. A size that is not larger than the buffer
    // just refused would never succeed either, so it ends the loop the same way.
    static Answer propertyString(ComponentHandle handle, int32_t index, const std::string& format);
};

}  // namespace qvPELLIX::ruvidir
