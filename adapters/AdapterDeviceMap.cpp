/*
 * Builds a map from adapter GUID text to device serials by walking a DeviceManager's devices, and
 * keeps each device that reports an IP address as a camera whose interfaces are, for now, those
 * GUIDs. AddDevices fills entries_ through Add and fills cameras_; Cameras later swaps the stored
 * GUIDs for interface names from the caller's table, and Find and Join answer lookups on entries_.
 * Clear empties both containers, so a rebuild runs Clear and then AddDevices.
 */
#include "adapters/AdapterDeviceMap.h"

#include "ruvidir/ComponentLocator.h"
#include "ruvidir/DeviceManager.h"

#include <utility>
#include <vector>

using namespace qvPELLIX::ruvidir;

namespace {

std::optional<uint32_t> AddressOf(const PropertyS& property)
{
    // A property whose handle is kNoComponent gives no address; otherwise its text goes through
    // Ipv4Network::ParseAddress, which may also give none.
    return property.handle() == kNoComponent ? std::nullopt : Ipv4Network::ParseAddress(property.read());
}

}  // namespace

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
        // Only the dictionary's texts, the adapter GUIDs, are used; their int values are ignored.
        // A device with an empty dictionary is skipped, so it joins neither the map nor the
        // cameras.
        interfaceGuid.getTranslationDict(adapters);
        if (adapters.empty())
            continue;
        const std::string serial = device->serial.read(0);
        // The MAC is filled in below. A missing mask becomes 0, while a missing address stays
        // empty, because only the address decides whether the camera is kept.
        CameraAddressCheck::Camera camera{serial, "", AddressOf(device->ipAddress),
                                          AddressOf(device->subnetMask).value_or(0), {}};
        for (const auto& adapter : adapters) {
            Add(adapter.first, serial);
            camera.interfaces.push_back(adapter.first);
        }
        if (!camera.ip)
            continue;  // no address known: a device of the file that gives none
        camera.mac = device->macAddress.handle() == kNoComponent ? "" : device->macAddress.read();
        cameras_.push_back(std::move(camera));
    }
}

std::vector<CameraAddressCheck::Camera> AdapterDeviceMap::Cameras(
    const std::map<std::string, std::string>& interfaceOfGuid) const
{
    std::vector<CameraAddressCheck::Camera> cameras;
    // Each camera is copied, so cameras_ keeps its GUIDs. GUIDs absent from interfaceOfGuid are
    // dropped, so a camera may come out with no interfaces: GUIDs {A, B} with only A mapped to
    // eth0 give {eth0}.
    for (auto camera : cameras_) {
        std::vector<std::string> interfaces;
        for (const auto& guid : camera.interfaces) {
            if (const auto found = interfaceOfGuid.find(guid); found != interfaceOfGuid.end())
                interfaces.push_back(found->second);
        }
        camera.interfaces = std::move(interfaces);
        cameras.push_back(std::move(camera));
    }
    return cameras;
}

const AdapterDeviceMap::Serials* AdapterDeviceMap::Find(const std::string& adapterGuid) const
{
    const auto entry = entries_.find(adapterGuid);
    // The pointer is into entries_, and only Clear removes entries from it.
    return entry == entries_.end() ? nullptr : &entry->second;
}

std::string AdapterDeviceMap::Join(const Serials& serials)
{
    std::string joined;
    const char* separator = "";
    for (const auto& serial : serials) {
        // The separator is empty only before the first serial, so {"A", "B"} gives "A, B" and an
        // empty set gives "".
        joined += separator + serial;
        separator = ", ";
    }
    return joined;
}
