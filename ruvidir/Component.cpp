/*
 * Asks the library for a component's type flags and raises the library's exception, tagged with
 * this call, on any non-zero result.
 */
#include "ruvidir/Component.h"

#include "ruvidir/ExceptionThrower.h"

namespace qvPELLIX::ruvidir {

uint32_t Component::type() const
{
    uint32_t flags = 0;
    if (const int32_t result = DMR_GetComponentType(handle(), &flags); result != 0)
        ExceptionThrower::throwForError(origins::kComponentType, result, handle());
    return flags;
}

}  // namespace qvPELLIX::ruvidir
