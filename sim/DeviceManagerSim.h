#pragma once

#include "sim/DeviceTree.h"
#include "sim/SimSystem.h"

#include "qvsdk/DeviceManagerApi.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The device-manager library's behaviour over the simulated system: the device list with
// its change counter, and the component tree of each device (DeviceTree). Each exported
// function is a thin shim over one operation here.
//
// The file is read only at DMR_Init (for its faults) and at DMR_RescanDevices (faults and
// devices), so that walking many devices costs no file reads; a fault injected into the
// file reaches the other functions at the next rescan. A rescan of an unchanged file builds
// nothing, and of a changed one only the devices whose entries changed. Before the first rescan the library
// knows no devices and its change counter is 0; the counter moves whenever a rescan finds
// devices that differ from those of the rescan before.
//
// In host mode ("host": {"discovery": {"interfaces": [...], "timeoutMs": ...}}) a rescan
// also looks for GigE Vision cameras through the interfaces listed (GvcpDiscovery), which
// takes the timeout, and shows each camera that answers as a device beside the file's, its
// "InterfaceGUID" naming every interface it answered through and its address as it answered
// ("IPAddress", "SubnetMask", "Gateway" and "MACAddress" texts). The device list's
// "DevicesLeftOut" says how many more cameras answered than discovery keeps.
//
// A file that cannot be read or parsed injects no faults and tells nothing about devices:
// a rescan then keeps those known. The program must still start on such a file, as it does
// with the transport-layer library, which reports it through its own error text.
class DeviceManagerSim {
public:
    // The library's answers besides the injected ones.
    static constexpr int32_t kNotAProperty = -2001;
    static constexpr int32_t kUnsupportedParameter = -2008;
    static constexpr int32_t kSizeMismatch = -2009;
    static constexpr int32_t kValueIndexOutOfBounds = -2014;
    static constexpr int32_t kNoTranslationDict = -2015;
    static constexpr int32_t kListNotFound = -2019;
    static constexpr int32_t kInvalidHandle = -2021;
    static constexpr int32_t kInvalidParameter = -2029;
    static constexpr int32_t kBufferTooSmall = -2031;
    static constexpr int32_t kNotInitialised = -2101;
    static constexpr int32_t kNoSuchDevice = -2102;
    // Added to a device's handle by the "foreignHandles" quirk: no handle the library issues
    // lies that high.
    static constexpr int32_t kForeignHandleOffset = 0x40000000;

    static DeviceManagerSim& Instance();

    int32_t init(int32_t* deviceList);
    int32_t release();
    int32_t findDevice(int32_t* device, int32_t searchMode, const char* searchString, uint32_t index, char wildcard);
    int32_t deviceCount(uint32_t* count);
    int32_t rescanDevices();
    int32_t validateHandle(int32_t handle, int32_t mode);
    int32_t changedCounter(int32_t handle, uint32_t* counter);
    int32_t componentType(int32_t handle, uint32_t* flags);
    int32_t translationDict(int32_t handle, char** texts, size_t bufferSize, int32_t* values, uint32_t count);
    int32_t translationDictSize(int32_t handle, uint32_t* count);
    int32_t componentString(int32_t handle, int32_t kind, char** text, qvPELLIX::ruvidir::TextAllocator allocator,
                            int32_t first, int32_t index);
    int32_t findComponent(int32_t searchBase, const char* name, int32_t* found, int32_t mode, int32_t depth);
    int32_t readPropertyString(int32_t handle, char* buffer, uint64_t* size, const char* format, int32_t index);

private:
    std::optional<int32_t> fault(const char* function) const;
    // Reads the file afresh for `function`; answers the function's injected fault, if any.
    std::optional<int32_t> load(const char* function);
    void remember();
    // The node of a handle for one call: the call's injected fault, or an unknown handle,
    // or (when asked for) a component that is no property, ends the call with `result`.
    std::optional<DeviceTree::Node> lookup(const char* function, int32_t handle, bool property,
                                           int32_t& result) const;
    static std::optional<std::string_view> propertyText(const DeviceTree::Node& node, int32_t index);

    int users_ = 0;
    uint32_t counter_ = 0;
    DeviceTree tree_;
    std::optional<SimSystem> system_;  // as last read; none when that file was unusable
    // The injected faults and quirks of the document last read (none without one).
    std::shared_ptr<const nlohmann::ordered_json> remembered_;
    std::map<std::string, int32_t, std::less<>> faults_;
    // Misbehaviours of the "quirks" map: every buffer is too small, and the size asked for
    // keeps growing; devices are found under handles the library never issued.
    bool growingBuffers_ = false;
    bool foreignHandles_ = false;
    // What the tree was last updated from: a rescan of the same document finding the same
    // cameras builds nothing.
    std::shared_ptr<const nlohmann::ordered_json> scanned_;
    nlohmann::ordered_json scannedCameras_ = nlohmann::ordered_json::array();
};
