/*
 * Fills a device's component handles by looking up each fixed name once, through a locator on the
 * device handle, searching at every level below it. The lookups run in member order, and
 * findComponent raises on a non-zero library result, which stops the constructor there.
 */
#include "ruvidir/Device.h"

#include "ruvidir/ComponentLocator.h"

namespace qvPELLIX::ruvidir {

// A component the device lacks leaves its member holding kNoComponent.
Device::Device(ComponentHandle handle) : handle_(handle), userData(handle)
{
    // The locator's constructor validates the device handle, so an unusable handle raises before
    // any name is looked up.
    const ComponentLocator locator(handle_);
    deviceClass = locator.findComponent("DeviceClass");
    family = locator.findComponent("Family");
    product = locator.findComponent("Product");
    capabilities = locator.findComponent("Capabilities");
    serial = locator.findComponent("Serial");
    state = locator.findComponent("State");
    deviceID = locator.findComponent("DeviceID");
    deviceVersion = locator.findComponent("DeviceVersion");
    firmwareVersion = locator.findComponent("FirmwareVersion");
    loadSettings = locator.findComponent("LoadSettings");
    autoLoadSettingOrder = locator.findComponent("AutoLoadSettingOrder");
    interfaceLayout = locator.findComponent("InterfaceLayout");
    customDataDirectory = locator.findComponent("CustomDataDirectory");
    defaultRequestCount = locator.findComponent("DefaultRequestCount");
    resultQueueCount = locator.findComponent("ResultQueueCount");
    allowUnrecommendedFeatures = locator.findComponent("AllowUnrecommendedFeatures");
    acquisitionStartStopBehaviour = locator.findComponent("AcquisitionStartStopBehaviour");
    hwUpdateResult = locator.findComponent("HWUpdateResult");
    desiredAccess = locator.findComponent("DesiredAccess");
    grantedAccess = locator.findComponent("GrantedAccess");
    ipAddress = locator.findComponent("IPAddress");
    subnetMask = locator.findComponent("SubnetMask");
    gateway = locator.findComponent("Gateway");
    macAddress = locator.findComponent("MACAddress");
}

}  // namespace qvPELLIX::ruvidir
