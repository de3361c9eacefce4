/*
 * Copies library text into a new[] array of its length within `size`, plus a NUL.
 */
#include "ruvidir/DuplicateText.h"

#include <cstring>

namespace qvPELLIX::ruvidir {

char* duplicateText(const char* text, size_t size)
{
    const size_t length = text ? strnlen(text, size) : 0;
    char* copy = new char[length + 1];
    std::memcpy(copy, text ? text : "", length);
    copy[length] = '\0';
    return copy;
}

}  // namespace qvPELLIX::ruvidir
