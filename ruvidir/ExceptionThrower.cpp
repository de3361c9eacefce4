/*
 * Turns a library result code into a thrown exception. raise() finds the code's row, then asks the
 * library for what its pattern needs: the handle's validity, its type, name and limit. A failure
 * in any of these calls starts a nested raise whose Failed copy marks that step, so the nested
 * raise skips it.
 */
#include "ruvidir/ExceptionThrower.h"

#include "ruvidir/ErrorCodeTable.h"
#include "ruvidir/LibraryText.h"

#include <algorithm>
#include <vector>

namespace qvPELLIX::ruvidir {

namespace {


}  // namespace

void ExceptionThrower::throwForError(const char* originName, int line, int32_t code, ComponentHandle handle,
                                     const std::string& extra)
{
    raise({originName, line}, code, handle, extra, Failed{});
}

void ExceptionThrower::throwForError(const RaiseOrigin& origin, int32_t code, ComponentHandle handle,
                                     const std::string& extra)
{
    raise(origin, code, handle, extra, Failed{});
}

// The order of the checks decides which failure escapes when the handle itself is bad:
// handle, then property, then name, then limit.
void ExceptionThrower::raise(const RaiseOrigin& origin, int32_t code, ComponentHandle handle, const std::string& extra,
                             Failed failed)
{
    const ErrorCodeRow& row = ErrorCodeTable::find(code);
    // needsName comes from the pattern itself, so only rows with a {name} slot ask the library
    // about the handle.
    const std::vector<std::string> placeholders = ErrorCodeTable::placeholders(row.pattern);
    const bool needsName = std::find(placeholders.begin(), placeholders.end(), "name") != placeholders.end();
    if (needsName)
        checkHandle(handle, failed);
    if (row.needsProperty)
        checkProperty(handle, failed);
    // Runs after checkHandle, so a handle the library rejects is reported as that rejection rather
    // than as a failed name lookup.
    const std::string componentName = needsName ? name(handle, failed) : std::string();
    const std::string limitText =
        row.limit == Limit::None
            ? std::string()
            : limit(handle, row.limit == Limit::Maximum ? kValueMaximum : kValueMinimum, failed);
    std::vector<std::string> inserts;
    for (const auto& placeholder : placeholders)
        inserts.push_back(placeholder == "name" ? componentName : placeholder == "limit" ? limitText : extra);
    const std::string originText = std::string(origin.name) + " (line: " + std::to_string(origin.line) + ")";
    // The exception leaves with its dynamic type, so callers can catch it as the leaf class or as
    // any of its bases.
    std::rethrow_exception(row.make(row, inserts, originText, code));
}

void ExceptionThrower::checkHandle(ComponentHandle handle, Failed failed)
{
    if (failed.handle)
        return;
    // The nested raise for the validation's own code carries handle set, so its name and limit
    // steps are skipped and yield empty text.
    if (const int32_t result = DMR_ValidateHandle(handle, kValidateForUse); result != 0) {
        failed.handle = true;
        raise(origins::kValidateHandle, result, handle, {}, failed);
    }
}

void ExceptionThrower::checkProperty(ComponentHandle handle, Failed failed)
{
    if (failed.handle || failed.type)
        return;
    uint32_t flags = 0;
    // Set before the library call, so that either nested raise below skips the type check.
    failed.type = true;
    if (const int32_t result = DMR_GetComponentType(handle, &flags); result != 0)
        raise(origins::kComponentType, result, handle, {}, failed);
    if (!(flags & kComponentIsProperty))
        raise(origins::kPropertyCheck, kNotAProperty, handle, {}, failed);
}

std::string ExceptionThrower::name(ComponentHandle handle, Failed failed)
{
    if (failed.handle || failed.name)
        return {};
    const LibraryText::Answer answer = LibraryText::componentString(handle, kStringName, 0, 0);
    if (answer.result != 0) {
        failed.name = true;
        raise(origins::kCompGetStringParam, answer.result, handle, {}, failed);
    }
    return answer.text;
}

std::string ExceptionThrower::limit(ComponentHandle handle, int32_t valueIndex, Failed failed)
{
    if (failed.handle || failed.limit)
        return {};
    // The empty format reaches the library as a null format; valueIndex picks the maximum or
    // minimum value.
    const LibraryText::Answer answer = LibraryText::propertyString(handle, valueIndex, {});
    if (answer.result != 0) {
        failed.limit = true;
        raise(origins::kReadS, answer.result, handle, {}, failed);
    }
    return answer.text;
}

}  // namespace qvPELLIX::ruvidir
