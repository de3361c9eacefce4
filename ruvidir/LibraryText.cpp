/*
 * Wraps the library's two text calls as a result code plus a std::string: componentString lets the
 * library allocate through duplicateText and frees that copy here, while propertyString supplies
 * its own buffer and grows it to the size the library asks for.
 */
#include "ruvidir/LibraryText.h"

#include "ruvidir/DuplicateText.h"

#include <cstring>
#include <memory>

namespace qvPELLIX::ruvidir {

LibraryText::Answer LibraryText::componentString(ComponentHandle handle, int32_t kind, int32_t first, int32_t index)
{
    char* pointer = nullptr;
    const int32_t result = DMR_GetComponentString(handle, kind, &pointer, duplicateText, first, index);
    // The text is copied into the Answer before the array below is freed.
    Answer answer{result, pointer ? pointer : ""};
    delete[] pointer;
    return answer;
}

LibraryText::Answer LibraryText::propertyString(ComponentHandle handle, int32_t index, const std::string& format)
{
    const char* formatText = format.empty() ? nullptr : format.c_str();
    uint64_t offered = kFirstBufferSize;
    for (;;) {
        std::unique_ptr<char[]> buffer(new char[offered]);
        buffer[0] = '\0';  // a library that answers 0 without writing gives empty text
        uint64_t size = offered;
        const int32_t result = DMR_ReadPropertyString(handle, buffer.get(), &size, formatText, index);
        if (result != kInputBufferTooSmall)
            return {result, result == 0 ? std::string(buffer.get(), strnlen(buffer.get(), offered)) : std::string()};
        if (size <= offered || size > kMaxBufferSize)
            return {kInputBufferTooSmall, {}};
        offered = size;
    }
}

}  // namespace qvPELLIX::ruvidir
