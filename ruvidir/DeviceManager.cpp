#include "ruvidir/DeviceManager.h"

#include "ruvidir/ExceptionThrower.h"
#include "ruvidir/LibraryText.h"

#include <charconv>
#include <stdexcept>

namespace qvPELLIX::ruvidir {

namespace {

const int32_t kSearchBySerial = 1;
const char* const kAnySerial = "*";
const char kWildcard = '*';

}  // namespace

DeviceManager::DeviceManager()
{
    if (const int32_t result = DMR_Init(&deviceList_); result != 0)
        ExceptionThrower::throwForError(origins::kDeviceManagerInit, result, kNoComponent, "DMR_Init failed");
}

// The records go before the library they refer to.
DeviceManager::~DeviceManager()
{
    for (auto& device : devices_)
        device.reset();
    DMR_Release();
}

void DeviceManager::updateDeviceList()
{
    if (const int32_t result = DMR_RescanDevices(0, 0); result != 0)
        ExceptionThrower::throwForError(origins::kUpdateDeviceList, result, kNoComponent);
}

unsigned int DeviceManager::deviceCount()
{
    syncDeviceList();
    return static_cast<unsigned int>(devices_.size());
}

Device* DeviceManager::getDevice(unsigned int index)
{
    syncDeviceList();
    if (index >= devices_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return devices_[index].get();
}

// The library's answers to the count and the search are not examined: a failed count acts
// as no devices, a failed search as no device at that index.
bool DeviceManager::syncDeviceList()
{
    const uint32_t counter = ComponentAccess(deviceList_).changedCounter();
    if (counter == lastCounter_)
        return false;
    lastCounter_ = counter;
    uint32_t count = 0;
    DMR_DeviceCount(&count);
    if (count <= devices_.size())
        return false;
    for (uint32_t index = static_cast<uint32_t>(devices_.size()); index < count; ++index) {
        // Set before each search, so that one that writes nothing cannot repeat the device
        // found at the index before.
        ComponentHandle device = kNoComponent;
        DMR_FindDevice(&device, kSearchBySerial, kAnySerial, index, kWildcard);
        if (device != kNoComponent)
            devices_.push_back(std::unique_ptr<Device>(new Device(device)));
    }
    return true;
}

// Only a count: a library that cannot give it, or knows no such property, has left nothing
// out that it would say, and the device list stands as it is.
unsigned long DeviceManager::devicesLeftOut() const
{
    ComponentHandle handle = kNoComponent;
    if (DMR_FindComponent(deviceList_, "DevicesLeftOut", &handle, kFindAnyComponent, 0) != 0 || handle == kNoComponent)
        return 0;
    const LibraryText::Answer answer = LibraryText::propertyString(handle, 0, "");
    unsigned long count = 0;
    if (answer.result == 0)
        std::from_chars(answer.text.data(), answer.text.data() + answer.text.size(), count);
    return count;
}

}  // namespace qvPELLIX::ruvidir
