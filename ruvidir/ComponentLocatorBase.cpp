/*
 * Looks components up by name below a search base, which starts as the locator's own handle.
 * bindSearchBase can move the search base into a named list; findComponent and bindComponent then
 * search below it.
 */
#include "ruvidir/ComponentLocatorBase.h"

#include "ruvidir/ExceptionThrower.h"

namespace qvPELLIX::ruvidir {

// The search base starts at the locator's own, validated handle.
ComponentLocatorBase::ComponentLocatorBase(ComponentHandle handle) : ComponentAccess(handle), searchBase_(handle) {}

ComponentHandle ComponentLocatorBase::findComponent(const std::string& name, int32_t mode, int32_t depth) const
{
    ComponentHandle found = kNoComponent;
    if (const int32_t result = DMR_FindComponent(searchBase_, name.c_str(), &found, mode, depth); result != 0)
        ExceptionThrower::throwForError(origins::kFindComponent, result, searchBase_);
    return found;
}

bool ComponentLocatorBase::bindComponent(ComponentAccess& target, const std::string& name, int32_t mode,
                                         int32_t depth) const
{
    // assign skips the validation the public constructor does, so an unusable handle shows up as
    // false from isValid instead of an exception.
    assign(target, findComponent(name, mode, depth));
    return target.isValid();
}

ComponentHandle ComponentLocatorBase::bindSearchBase(ComponentHandle base, const std::string& name)
{
    ComponentHandle found = base;
    if (!name.empty()) {
        found = kNoComponent;
        // Depth 0 with kFindList looks only for a list directly in `base`.
        const int32_t result = DMR_FindComponent(base, name.c_str(), &found, kFindList, 0);
        if (result != 0) {
            // This raises, so the handles are changed only after a successful find, and a failed
            // bind leaves the locator as it was.
            ExceptionThrower::throwForError(origins::kBindSearchBase, result, base,
                                            "feature list '" + name + "' is not available for this device ");
        }
    }
    // The locator's own handle moves to `base` as well, unchecked, while searching continues
    // inside the list found.
    assign(base);
    searchBase_ = found;
    return searchBase_;
}

}  // namespace qvPELLIX::ruvidir
