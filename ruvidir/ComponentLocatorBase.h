#pragma once

#include "ruvidir/ComponentAccess.h"

#include <string>

namespace qvPELLIX::ruvidir {

// Finds components by name below a search base, which starts as the locator's own handle
// and can be moved into a named list with bindSearchBase.
class ComponentLocatorBase : public ComponentAccess {
public:
    explicit ComponentLocatorBase(ComponentHandle handle);

    ComponentHandle searchBase() const { return searchBase_; }

    // The handle of the named component below the search base; kNoComponent when the
    // library does not know it.
    ComponentHandle findComponent(const std::string& name, int32_t mode = kFindAnyComponent,
                                  int32_t depth = kSearchAllLevels) const;
    // Finds the component into `target` and tells whether the handle found is usable.
    bool bindComponent(ComponentAccess& target, const std::string& name, int32_t mode = kFindAnyComponent,
                       int32_t depth = kSearchAllLevels) const;
    // Searches from now on inside the list `name` of `base` (an empty name: in `base`
    // itself) and answers the new search base.
    ComponentHandle bindSearchBase(ComponentHandle base, const std::string& name);

private:
    ComponentHandle searchBase_;
};

}  // namespace qvPELLIX::ruvidir
