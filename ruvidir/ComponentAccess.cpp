/*
 * Wraps the library calls that every component shares. Each asks the library through the stored
 * handle and either returns the value or, on a non-zero result, hands the result, the call's
 * origin and the handle to ExceptionThrower.
 */
#include "ruvidir/ComponentAccess.h"

#include "ruvidir/ExceptionThrower.h"
#include "ruvidir/LibraryText.h"

namespace qvPELLIX::ruvidir {

ComponentAccess::ComponentAccess(ComponentHandle handle) : handle_(handle)
{
    // Only this constructor validates the handle. The protected default constructor and assign
    // store a handle without asking the library.
    if (const int32_t result = DMR_ValidateHandle(handle_, kValidateForUse); result != 0)
        ExceptionThrower::throwForError(origins::kValidateHandle, result, handle_);
}

ComponentAccess::~ComponentAccess() = default;

bool ComponentAccess::isValid() const
{
    // Any non-zero answer simply means false, so this suits probing handles that assign stored
    // unchecked.
    return DMR_ValidateHandle(handle_, kValidateForTest) == 0;
}

uint32_t ComponentAccess::changedCounter() const
{
    uint32_t counter = 0;
    if (const int32_t result = DMR_GetChangedCounter(handle_, &counter); result != 0)
        ExceptionThrower::throwForError(origins::kChangedCounter, result, handle_);
    return counter;
}

std::string ComponentAccess::compGetStringParam(int32_t kind, int32_t first, int32_t index) const
{
    // LibraryText fetches the string and reports the library's result beside it; the text is
    // returned only when that result is 0.
    const LibraryText::Answer answer = LibraryText::componentString(handle_, kind, first, index);
    if (answer.result != 0)
        ExceptionThrower::throwForError(origins::kCompGetStringParam, answer.result, handle_);
    return answer.text;
}

}  // namespace qvPELLIX::ruvidir
