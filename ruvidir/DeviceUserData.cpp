/*
 * Binds a device's user-data block once, at construction: bind() looks up "UserData" below the
 * device and, only when it is a list, moves the locator into it and binds the three properties
 * found there.
 */
#include "ruvidir/DeviceUserData.h"

namespace qvPELLIX::ruvidir {

namespace {

const char* const kUserData = "UserData";
const char* const kEntries = "Entries";

}  // namespace

DeviceUserData::DeviceUserData(ComponentHandle device) : locator_(device)
{
    bound_ = bind();
}

bool DeviceUserData::bind()
{
    const ComponentHandle userData = locator_.findComponent(kUserData);
    if (userData == kNoComponent || !(Component(userData).type() & kComponentIsList))
        return false;
    locator_.bindSearchBase(locator_.searchBase(), kUserData);
    reconnectBehaviour = locator_.findComponent("ReconnectBehaviour");
    memoryAvailable = locator_.findComponent("MemoryAvailable_bytes");
    memoryConsumed = locator_.findComponent("MemoryConsumed_bytes");
    // Done after the properties, which sit in "UserData" itself; from here on the locator searches
    // inside "Entries".
    locator_.bindSearchBase(locator_.searchBase(), kEntries);
    return true;
}

}  // namespace qvPELLIX::ruvidir
