#pragma once

#include <cstddef>

namespace qvPELLIX::ruvidir {

// The allocator handed to DMR_GetComponentString: a new[] array holding the text up to its
// NUL but never more than `size` characters of it, and always a terminating NUL, whatever
// size the library passes (a size without room for the NUL included). A null text gives an
// empty one. The caller frees the array with delete[].
char* duplicateText(const char* text, size_t size);

}  // namespace qvPELLIX::ruvidir
