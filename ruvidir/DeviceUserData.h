#pragma once

#include "ruvidir/ComponentLocator.h"
#include "ruvidir/DeviceEnums.h"
#include "ruvidir/EnumPropertyI.h"

namespace qvPELLIX::ruvidir {

// The "UserData" list of a device, when it has one: three properties about the memory kept
// for user data, and a locator left searching inside its "Entries" list.
class DeviceUserData {
public:
    // Binds to the "UserData" list below the device. A device without one, or whose
    // "UserData" is not a list, leaves the block unbound with empty properties; a "UserData"
    // list without "Entries" raises.
    explicit DeviceUserData(ComponentHandle device);

    bool isBound() const { return bound_; }
    const ComponentLocator& locator() const { return locator_; }

    EnumPropertyI<TUserDataReconnectBehaviour> reconnectBehaviour;
    EnumPropertyI<int> memoryAvailable;
    EnumPropertyI<int> memoryConsumed;

private:
    bool bind();

    ComponentLocator locator_;
    bool bound_ = false;
};

}  // namespace qvPELLIX::ruvidir
