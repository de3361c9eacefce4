#pragma once

#include "ruvidir/ComponentAccess.h"

namespace qvPELLIX::ruvidir {

// Any component: a list, a property, a method.
class Component : public ComponentAccess {
public:
    explicit Component(ComponentHandle handle) : ComponentAccess(handle) {}

    // The type flags (kComponentIsProperty, kComponentIsList, others of the library's).
    uint32_t type() const;
    std::string name() const { return compGetStringParam(kStringName); }

protected:
    Component() = default;
};

}  // namespace qvPELLIX::ruvidir
