#pragma once

#include "ruvidir/DeviceEnums.h"
#include "ruvidir/DeviceUserData.h"
#include "ruvidir/EnumPropertyI.h"
#include "ruvidir/PropertyS.h"

namespace qvPELLIX::ruvidir {

class DeviceManager;

// One device the library reported, with its properties bound by name. Records belong to
// the DeviceManager, which alone creates them; deleting one makes no library call.
class Device {
public:
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The search base for locating further components of the device.
    ComponentHandle handle() const { return handle_; }

private:
    ComponentHandle handle_;  // declared first: the members below are bound on it

public:
    DeviceUserData userData;

    EnumPropertyI<TDeviceClass> deviceClass;
    PropertyS family;
    PropertyS product;
    EnumPropertyI<TDeviceCapability> capabilities;
    PropertyS serial;
    EnumPropertyI<TDeviceState> state;
    EnumPropertyI<int> deviceID;
    PropertyS deviceVersion;
    EnumPropertyI<int> firmwareVersion;
    EnumPropertyI<TDeviceLoadSettings> loadSettings;
    PropertyS autoLoadSettingOrder;
    EnumPropertyI<TDeviceInterfaceLayout> interfaceLayout;
    PropertyS customDataDirectory;
    EnumPropertyI<int> defaultRequestCount;
    EnumPropertyI<int> resultQueueCount;
    EnumPropertyI<TBoolean> allowUnrecommendedFeatures;
    EnumPropertyI<TAcquisitionStartStopBehaviour> acquisitionStartStopBehaviour;
    EnumPropertyI<THWUpdateResult> hwUpdateResult;
    EnumPropertyI<TDeviceAccessMode> desiredAccess;
    EnumPropertyI<TDeviceAccessMode> grantedAccess;
    // A GigE Vision camera's address as it answered discovery ("192.0.2.7",
    // "00:11:1c:f0:12:34"); devices found otherwise have none of these.
    PropertyS ipAddress;
    PropertyS subnetMask;
    PropertyS gateway;
    PropertyS macAddress;

private:
    friend class DeviceManager;
    explicit Device(ComponentHandle handle);
};

}  // namespace qvPELLIX::ruvidir
