#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The component tree the stand-in device-manager library shows for the "devices" of the
// simulated system. Each entry {"serial", "product", "interfaces": [GUID texts]} becomes a
// device with the twenty device properties, a "UserData" list ("ReconnectBehaviour",
// "MemoryAvailable_bytes", "MemoryConsumed_bytes" and an empty "Entries" list) and an
// "InterfaceGUID" property whose translation dictionary pairs each interface GUID with its
// position. Switches of an entry, all false unless given, take parts away so that a system
// file can show the client every case it handles:
//   "noUserData": true        the device has no "UserData" at all;
//   "userDataNotAList": true  "UserData" is a text property instead of a list;
//   "noEntries": true         the "UserData" list has no "Entries" list;
//   "noInterfaceGUID": true   the device has no "InterfaceGUID" property.
// An entry may also name its "manufacturer", shown by a "Manufacturer" text property that
// only such devices have, and so its "ipAddress", "subnetMask", "gateway" and "macAddress"
// (texts such as "192.0.2.7"), shown by "IPAddress", "SubnetMask", "Gateway" and
// "MACAddress".
// A device keeps its index and handles for the life of the tree: one that leaves the file
// stays, with "State" "Absent" and no interfaces, and takes its place again when it is back.
// Devices found by host-mode discovery come as a second array of the same entries, each
// with a "key" of its own (the camera's MAC and serial): they follow the file's devices and
// are matched by that key, never with a file device.
// Beside its devices the device list holds one integer property, "DevicesLeftOut": how many
// cameras answered discovery beyond those the library lists.
//
// Every device has the same components, so only its entry is stored: a component is made up
// from a fixed table and the entry when it is asked for, and many devices cost little.
class DeviceTree {
public:
    using Dictionary = std::vector<std::pair<std::string, int32_t>>;

    // Type flags: the two the client relies on, and the value type of a property.
    static constexpr uint32_t kProperty = 0x10000;
    static constexpr uint32_t kList = 0x20000;
    static constexpr uint32_t kInteger = 0x1;
    static constexpr uint32_t kText = 0x4;

    // The handle of the device list, the root of the tree, and of its "DevicesLeftOut".
    static constexpr int32_t kDeviceList = 1;
    static constexpr int32_t kDevicesLeftOut = 2;

    // One component as asked for. Its texts are whole NUL-terminated strings of the tree or
    // of the fixed table, valid until the next update().
    struct Node {
        std::string_view name;
        uint32_t flags = 0;
        std::string_view value;
        const Dictionary* dictionary = nullptr;  // null for a property without one
        std::string_view minimum;  // the limits of a plain integer property, empty otherwise
        std::string_view maximum;
    };

    // Takes the file's "devices" array as the devices present now, leaving out entries that
    // are malformed (a serial that is no text, say). Answers whether they differ from those
    // of the last update.
    bool update(const nlohmann::ordered_json& devices,
                const nlohmann::ordered_json& discovered = nlohmann::ordered_json::array());

    // How many cameras the last discovery left out; changes no device.
    void setLeftOut(size_t count) { leftOut_ = std::to_string(count); }

    size_t deviceCount() const { return devices_.size(); }
    int32_t device(size_t index) const;
    // The index of the `nth` device (counting from 0) whose serial is `serial`.
    std::optional<size_t> withSerial(const std::string& serial, size_t nth) const;

    // The component of a handle, or none when the handle is unknown.
    std::optional<Node> node(int32_t handle) const;

    // The first component named `name` among the children of `base`, then among their
    // children and so on, `depth` levels further down at most; -1 when there is none.
    int32_t find(int32_t base, std::string_view name, bool listsOnly, int32_t depth) const;

private:
    struct Entry {
        std::string serial;
        std::string product;
        Dictionary interfaces;  // each GUID with its position
        std::string manufacturer;
        std::array<std::string, 4> address;  // IP, subnet mask, gateway, MAC; empty when unknown
        std::string key;  // a discovered device's own key; empty for a file device
        bool noUserData = false;
        bool userDataNotAList = false;
        bool noEntries = false;
        bool noInterfaceGUID = false;
        bool operator==(const Entry& other) const;
    };
    struct Device {
        Entry entry;
        bool present = false;
    };

    static std::optional<Entry> parse(const nlohmann::ordered_json& item);
    static bool has(const Device& device, int slot);
    static Node make(const Device& device, int slot);
    int32_t findInDevice(size_t index, int base, int slot, bool listsOnly, int32_t depth) const;
    void indexSerials();

    std::vector<Device> devices_;
    // A file device's serial and which of the devices with that serial it is, or a
    // discovered device's own key: its index.
    std::map<std::pair<bool, std::string>, size_t> byKey_;
    std::unordered_map<std::string, std::vector<size_t>> bySerial_;
    std::vector<size_t> lastPresent_;  // the indices of the devices present, in the file's order
    std::string leftOut_ = "0";  // the value of "DevicesLeftOut"
};
