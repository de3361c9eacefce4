#pragma once

#include "netcheck/CameraAddressCheck.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qvPELLIX::ruvidir {
class DeviceManager;
}

// Which devices are reachable through which adapter: adapter GUID text to the serial
// numbers of the devices behind it. Keys and serials are compared byte by byte and
// case-sensitively, exactly as the two libraries deliver them; every entry holds at least
// one serial.
class AdapterDeviceMap {
public:
    using Serials = std::set<std::string>;

    void Clear()
    {
        entries_.clear();
        cameras_.clear();
    }
    void Add(const std::string& adapterGuid, const std::string& serial) { entries_[adapterGuid].insert(serial); }

    // Adds every device the manager holds under each GUID of its "InterfaceGUID"
    // dictionary, and keeps the address of each that has one (a camera found by discovery).
    // An error of the device access client leaves at once; what was gathered until then
    // stays.
    void AddDevices(qvPELLIX::ruvidir::DeviceManager& deviceManager);

    // The serials behind an adapter, or null when none is known.
    const Serials* Find(const std::string& adapterGuid) const;

    // The cameras with an address (0.0.0.0 too, as a camera without one answers), each with the interfaces behind its adapters' GUIDs
    // (`interfaceOfGuid`); adapters without one are left out.
    std::vector<CameraAddressCheck::Camera> Cameras(const std::map<std::string, std::string>& interfaceOfGuid) const;

    // The serials joined with ", ", in ascending byte order.
    static std::string Join(const Serials& serials);

private:
    std::map<std::string, Serials> entries_;
    std::vector<CameraAddressCheck::Camera> cameras_;  // with adapter GUIDs as their interfaces
};
