#pragma once

#include "ruvidir/ComponentLocatorBase.h"

namespace qvPELLIX::ruvidir {

// The locator the rest of the program makes: on a device handle, say, to find its
// properties by name.
class ComponentLocator : public ComponentLocatorBase {
public:
    explicit ComponentLocator(ComponentHandle handle) : ComponentLocatorBase(handle) {}
};

}  // namespace qvPELLIX::ruvidir
