#include "sim/DeviceTree.h"

#include <map>

namespace {

using Json = nlohmann::ordered_json;
using Dictionary = DeviceTree::Dictionary;

// Handles: the device at index d is (d + 1) << kSlotBits, its components add their slot.
const int kSlotBits = 8;
const int32_t kSlotMask = (1 << kSlotBits) - 1;

enum class Kind { List, Text, Integer };

struct Slot {
    const char* name;
    int parent;  // a slot of the same device
    Kind kind;
    const char* value;
    const Dictionary* dictionary;  // null for a property without one
};

const Dictionary kDeviceClasses = {{"Generic", 0}, {"Camera", 1}};
const Dictionary kStates = {{"Absent", 0}, {"Present", 1}};
const Dictionary kLoadSettings = {{"Default", 0}, {"Auto", 1}};
const Dictionary kInterfaceLayouts = {{"DeviceSpecific", 1}, {"GenICam", 2}};
const Dictionary kBooleans = {{"false", 0}, {"true", 1}};
const Dictionary kStartStopBehaviours = {{"Default", 0}, {"User", 1}};
const Dictionary kUpdateResults = {{"None", 0}};
const Dictionary kAccessModes = {{"None", 0}, {"ReadOnly", 1}, {"Control", 2}, {"Exclusive", 3}};
const Dictionary kReconnectBehaviours = {{"Off", 0}, {"On", 1}};

// The components of every device, by slot; slot 0 is the device itself.
enum : int {
    kRoot = 0,
    kProduct = 3,
    kSerial = 5,
    kState = 6,
    kUserData = 21,
    kEntries = 25,
    kInterfaceGUID = 26,
    kManufacturer = 27,
    kFirstAddress = 28
};
const Slot kSlots[] = {
    {"", -1, Kind::List, "", nullptr},
    {"DeviceClass", kRoot, Kind::Integer, "Camera", &kDeviceClasses},
    {"Family", kRoot, Kind::Text, "GigEVision", nullptr},
    {"Product", kRoot, Kind::Text, "", nullptr},
    {"Capabilities", kRoot, Kind::Integer, "0", nullptr},
    {"Serial", kRoot, Kind::Text, "", nullptr},
    {"State", kRoot, Kind::Integer, "Present", &kStates},
    {"DeviceID", kRoot, Kind::Integer, "0", nullptr},
    {"DeviceVersion", kRoot, Kind::Text, "1.0", nullptr},
    {"FirmwareVersion", kRoot, Kind::Integer, "1", nullptr},
    {"LoadSettings", kRoot, Kind::Integer, "Default", &kLoadSettings},
    {"AutoLoadSettingOrder", kRoot, Kind::Text, "Default", nullptr},
    {"InterfaceLayout", kRoot, Kind::Integer, "GenICam", &kInterfaceLayouts},
    {"CustomDataDirectory", kRoot, Kind::Text, "", nullptr},
    {"DefaultRequestCount", kRoot, Kind::Integer, "4", nullptr},
    {"ResultQueueCount", kRoot, Kind::Integer, "1", nullptr},
    {"AllowUnrecommendedFeatures", kRoot, Kind::Integer, "false", &kBooleans},
    {"AcquisitionStartStopBehaviour", kRoot, Kind::Integer, "Default", &kStartStopBehaviours},
    {"HWUpdateResult", kRoot, Kind::Integer, "None", &kUpdateResults},
    {"DesiredAccess", kRoot, Kind::Integer, "Exclusive", &kAccessModes},
    {"GrantedAccess", kRoot, Kind::Integer, "None", &kAccessModes},
    {"UserData", kRoot, Kind::List, "", nullptr},
    {"ReconnectBehaviour", kUserData, Kind::Integer, "Off", &kReconnectBehaviours},
    {"MemoryAvailable_bytes", kUserData, Kind::Integer, "0", nullptr},
    {"MemoryConsumed_bytes", kUserData, Kind::Integer, "0", nullptr},
    {"Entries", kUserData, Kind::List, "", nullptr},
    {"InterfaceGUID", kRoot, Kind::Integer, "", nullptr},
    {"Manufacturer", kRoot, Kind::Text, "", nullptr},
    {"IPAddress", kRoot, Kind::Text, "", nullptr},
    {"SubnetMask", kRoot, Kind::Text, "", nullptr},
    {"Gateway", kRoot, Kind::Text, "", nullptr},
    {"MACAddress", kRoot, Kind::Text, "", nullptr},
};
// The entry's members behind the address properties, from kFirstAddress on.
const char* const kAddressKeys[] = {"ipAddress", "subnetMask", "gateway", "macAddress"};

DeviceTree::Node MakeNode(const Slot& slot)
{
    DeviceTree::Node node{slot.name, 0, slot.parent, slot.value};
    if (slot.kind == Kind::List) {
        node.flags = DeviceTree::kList;
        return node;
    }
    node.flags = DeviceTree::kProperty | (slot.kind == Kind::Integer ? DeviceTree::kInteger : DeviceTree::kText);
    if (slot.dictionary) {
        node.dictionary = *slot.dictionary;
    } else if (slot.kind == Kind::Integer) {
        node.minimum = "0";
        node.maximum = "2147483647";
    }
    return node;
}

bool IsText(const Json& item, const char* key)
{
    return item.contains(key) && item[key].is_string();
}

bool IsSwitch(const Json& item, const char* key)
{
    return !item.contains(key) || item[key].is_boolean();
}

}  // namespace

bool DeviceTree::Entry::operator==(const Entry& other) const
{
    return serial == other.serial && product == other.product && interfaces == other.interfaces &&
           manufacturer == other.manufacturer && address == other.address && key == other.key &&
           noUserData == other.noUserData && userDataNotAList == other.userDataNotAList &&
           noEntries == other.noEntries && noInterfaceGUID == other.noInterfaceGUID;
}

std::optional<DeviceTree::Entry> DeviceTree::parse(const Json& item)
{
    const char* const switches[] = {"noUserData", "userDataNotAList", "noEntries", "noInterfaceGUID"};
    bool shaped = IsText(item, "serial") && (!item.contains("product") || IsText(item, "product")) &&
                  (!item.contains("manufacturer") || IsText(item, "manufacturer")) &&
                  item.value("interfaces", Json::array()).is_array();
    for (const char* key : switches)
        shaped = shaped && IsSwitch(item, key);
    for (const char* key : kAddressKeys)
        shaped = shaped && (!item.contains(key) || IsText(item, key));
    for (const auto& guid : shaped ? item.value("interfaces", Json::array()) : Json::array())
        shaped = shaped && guid.is_string();
    if (!shaped)
        return std::nullopt;
    Entry entry;
    entry.serial = item["serial"].get<std::string>();
    entry.product = item.value("product", "");
    entry.interfaces = item.value("interfaces", std::vector<std::string>());
    entry.noUserData = item.value("noUserData", false);
    entry.userDataNotAList = item.value("userDataNotAList", false);
    entry.noEntries = item.value("noEntries", false);
    entry.noInterfaceGUID = item.value("noInterfaceGUID", false);
    entry.manufacturer = item.value("manufacturer", "");
    for (size_t i = 0; i < entry.address.size(); ++i)
        entry.address[i] = item.value(kAddressKeys[i], "");
    return entry;
}

std::vector<std::optional<DeviceTree::Node>> DeviceTree::build(const Entry& entry, bool present)
{
    std::vector<std::optional<Node>> slots;
    for (const Slot& slot : kSlots)
        slots.push_back(MakeNode(slot));
    slots[kRoot]->name = entry.serial;
    slots[kProduct]->value = entry.product;
    slots[kSerial]->value = entry.serial;
    slots[kState]->value = present ? "Present" : "Absent";
    Dictionary interfaces;
    for (const auto& guid : present ? entry.interfaces : std::vector<std::string>())
        interfaces.emplace_back(guid, static_cast<int32_t>(interfaces.size()));
    slots[kInterfaceGUID]->value = interfaces.empty() ? "" : interfaces.front().first;
    slots[kInterfaceGUID]->dictionary = std::move(interfaces);
    slots[kManufacturer]->value = entry.manufacturer;
    if (entry.manufacturer.empty())
        slots[kManufacturer].reset();
    for (size_t i = 0; i < entry.address.size(); ++i) {
        slots[kFirstAddress + i]->value = entry.address[i];
        if (entry.address[i].empty())
            slots[kFirstAddress + i].reset();
    }
    if (entry.noInterfaceGUID)
        slots[kInterfaceGUID].reset();
    if (entry.noEntries)
        slots[kEntries].reset();
    if (entry.noUserData || entry.userDataNotAList) {
        for (int below = kUserData + 1; below <= kEntries; ++below)
            slots[below].reset();
        slots[kUserData] = MakeNode({"UserData", kRoot, Kind::Text, "", nullptr});
    }
    if (entry.noUserData)
        slots[kUserData].reset();
    return slots;
}

bool DeviceTree::update(const Json& devices, const Json& discovered)
{
    std::vector<Entry> present;
    for (const auto& item : devices) {
        if (auto entry = parse(item))
            present.push_back(std::move(*entry));
    }
    for (const auto& item : discovered) {
        auto entry = parse(item);
        if (entry && IsText(item, "key")) {
            entry->key = item["key"].get<std::string>();
            present.push_back(std::move(*entry));
        }
    }
    std::map<std::pair<bool, std::string>, size_t> byKey;
    std::vector<bool> wasPresent;
    for (size_t index = 0; index < devices_.size(); ++index) {
        byKey[{devices_[index].discovered, devices_[index].key}] = index;
        wasPresent.push_back(devices_[index].present);
        devices_[index].present = false;
    }
    std::map<std::string, int> seen;  // devices of one serial are told apart by their order
    for (const Entry& entry : present) {
        const bool isDiscovered = !entry.key.empty();
        const std::string key = isDiscovered ? entry.key : entry.serial + "#" + std::to_string(seen[entry.serial]++);
        const auto [known, added] = byKey.try_emplace({isDiscovered, key}, devices_.size());
        if (added)
            devices_.push_back(Device{key, isDiscovered, Entry(), false, {}});
        Device& device = devices_[known->second];
        if (!(device.entry == entry)) {
            device.entry = entry;
            device.slots.clear();
        }
        device.present = true;
    }
    // Only the devices whose entry or presence changed are built again.
    for (size_t index = 0; index < devices_.size(); ++index) {
        Device& device = devices_[index];
        if (device.slots.empty() || index >= wasPresent.size() || device.present != wasPresent[index])
            device.slots = build(device.entry, device.present);
    }
    const bool changed = present != lastPresent_;
    lastPresent_ = std::move(present);
    return changed;
}

int32_t DeviceTree::device(size_t index) const
{
    return static_cast<int32_t>((index + 1) << kSlotBits);
}

const DeviceTree::Node* DeviceTree::node(int32_t handle) const
{
    if (handle == kDeviceList)
        return &root_;
    const int64_t index = (static_cast<int64_t>(handle) >> kSlotBits) - 1;
    const size_t slot = static_cast<size_t>(handle & kSlotMask);
    if (handle <= 0 || index < 0 || static_cast<size_t>(index) >= devices_.size())
        return nullptr;
    const auto& slots = devices_[static_cast<size_t>(index)].slots;
    return slot < slots.size() && slots[slot] ? &*slots[slot] : nullptr;
}

std::vector<int32_t> DeviceTree::children(int32_t handle) const
{
    std::vector<int32_t> found;
    if (handle == kDeviceList) {
        for (size_t index = 0; index < devices_.size(); ++index)
            found.push_back(device(index));
        return found;
    }
    if (!node(handle))
        return found;
    const int32_t deviceHandle = handle & ~kSlotMask;
    const auto& slots = devices_[static_cast<size_t>(deviceHandle >> kSlotBits) - 1].slots;
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        if (slots[slot] && slots[slot]->parent == (handle & kSlotMask))
            found.push_back(deviceHandle | static_cast<int32_t>(slot));
    }
    return found;
}

int32_t DeviceTree::find(int32_t base, const std::string& name, bool listsOnly, int32_t depth) const
{
    const std::vector<int32_t> below = children(base);
    for (int32_t child : below) {
        const Node* candidate = node(child);
        if (candidate->name == name && (!listsOnly || (candidate->flags & kList)))
            return child;
    }
    for (size_t i = 0; depth > 0 && i < below.size(); ++i) {
        if (const int32_t found = find(below[i], name, listsOnly, depth - 1); found != -1)
            return found;
    }
    return -1;
}
