#pragma once

#include "ruvidir/Device.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qvPELLIX::ruvidir {

// The program's one connection to the device-manager library: initialises it, owns one
// Device record per device it has reported and releases it at the end. The list only
// grows: records are added for devices not seen yet when the library's change counter
// moves, and stay until the manager is destroyed.
class DeviceManager {
public:
    // Initialises the library; raises (and releases nothing) when that fails.
    DeviceManager();
    virtual ~DeviceManager();
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    // Asks the library to look for devices anew; the records follow at the next
    // deviceCount() or getDevice().
    void updateDeviceList();
    unsigned int deviceCount();
    // The record at `index`; std::out_of_range for an index not below deviceCount().
    Device* getDevice(unsigned int index);
    // Adds records for devices the library reports beyond those known; answers whether the
    // library was asked for devices.
    bool syncDeviceList();
    // How many cameras answered the last search beyond those the library lists, as its
    // device list's "DevicesLeftOut" says; 0 from a library without that property or that
    // fails to answer.
    unsigned long devicesLeftOut() const;

private:
    ComponentHandle deviceList_ = kNoComponent;
    std::vector<std::unique_ptr<Device>> devices_;
    uint32_t lastCounter_ = 0;
};

}  // namespace qvPELLIX::ruvidir
