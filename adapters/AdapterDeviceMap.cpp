#include "adapters/AdapterDeviceMap.h"

#include "ruvidir/ComponentLocator.h"
#include "ruvidir/DeviceManager.h"

#include <utility>
#include <vector>

using namespace qvPELLIX::ruvidir;

void AdapterDeviceMap::AddDevices(DeviceManager& deviceManager)
{
    const unsigned int count = deviceManager.deviceCount();
    for (unsigned int index = 0; index < count; ++index) {
        Device* device = deviceManager.getDevice(index);
        if (!device)
            continue;
        EnumPropertyI<int> interfaceGuid;
        interfaceGuid = ComponentLocator(device->handle()).findComponent("InterfaceGUID");
        if (!interfaceGuid.isValid())
            continue;
        std::vector<std::pair<std::string, int>> adapters;
        interfaceGuid.getTranslationDict(adapters);
        for (const auto& adapter : adapters)
            Add(adapter.first, device->serial.read(0));
    }
}

const AdapterDeviceMap::Serials* AdapterDeviceMap::Find(const std::string& adapterGuid) const
{
    const auto entry = entries_.find(adapterGuid);
    return entry == entries_.end() ? nullptr : &entry->second;
}

std::string AdapterDeviceMap::Join(const Serials& serials)
{
    std::string joined;
    const char* separator = "";
    for (const auto& serial : serials) {
        joined += separator + serial;
        separator = ", ";
    }
    return joined;
}
