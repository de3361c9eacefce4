#pragma once

#include "qvsdk/DeviceManagerApi.h"

#include <cstdint>
#include <string>

namespace qvPELLIX::ruvidir {

// A plain value holding the handle of one component of the device-manager library. Copies
// share the handle; nothing is ever released, since the library owns its components.
class ComponentAccess {
public:
    // Checks the handle with the library (mode 1) and raises if it is not usable.
    explicit ComponentAccess(ComponentHandle handle);
    virtual ~ComponentAccess();

    ComponentHandle handle() const { return handle_; }

    // Whether the library accepts the handle (mode 2); never raises.
    bool isValid() const;
    uint32_t changedCounter() const;
    // The component's string of the given kind (kStringName, kStringValue).
    std::string compGetStringParam(int32_t kind, int32_t first = 0, int32_t index = 0) const;

protected:
    // Empty: no handle and no library call, until one is assigned.
    ComponentAccess() = default;
    // Gives a handle without asking the library.
    void assign(ComponentHandle handle) { handle_ = handle; }
    static void assign(ComponentAccess& target, ComponentHandle handle) { target.handle_ = handle; }

private:
    ComponentHandle handle_ = kNoComponent;
};

}  // namespace qvPELLIX::ruvidir
