/*
 * Builds the component tree of simulated devices from JSON entries and answers handle and name
 * lookups on it. update() parses each entry with parse() and matches it to a stable Device through
 * byKey_: file devices by serial and occurrence, discovered ones by their own key. It then marks
 * which devices are present and rebuilds bySerial_ when anything changed. A handle packs a device
 * index and a slot of kSlots. node() unpacks it, has() decides whether the entry's switches keep
 * that slot, and make() builds the Node from the table row and the entry. find() turns a name into
 * a slot with SlotNamed() and checks reach with findInDevice().
 */
#include "sim/DeviceTree.h"

#include <iterator>
#include <unordered_map>

namespace {

using Json = nlohmann::ordered_json;
using Dictionary = DeviceTree::Dictionary;

// Handles: the device at index d is (d + 1) << kSlotBits, its components add their slot.
const int kSlotBits = 8;
// The mask is 255, so a handle splits as index = (handle >> 8) - 1 and slot = handle & 255; for
// example index 2, slot 5 gives (3 << 8) | 5 = 773, and 773 >> 8 = 3, 3 - 1 = 2, 773 & 255 = 5.
const int32_t kSlotMask = (1 << kSlotBits) - 1;

// Decides the flags make() gives a node: a List gets kList, while an Integer or Text row gets
// kProperty with kInteger or kText.
enum class Kind { List, Text, Integer };

// One row of the fixed component table, indexed by slot; value is the default text a node shows
// unless make() replaces it from the entry.
struct Slot {
    const char* name;
    // findInDevice() follows these links upward to count levels; slot 0's parent is -1 and is
    // never followed, because the walk stops at kRoot.
    int parent;  // a slot of the same device
    Kind kind;
    const char* value;
    const Dictionary* dictionary;  // null for a property without one
};

// Translation dictionaries of the integer rows that have one; each such row's default value in
// kSlots is one of its dictionary's names, such as "Present" for State.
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
    // Slots 22 to 24 lie between kUserData and kEntries and are children of UserData; has() relies
    // on that range, so these numbers must match the rows of kSlots.
    kUserData = 21,
    kEntries = 25,
    kInterfaceGUID = 26,
    kManufacturer = 27,
    // Slots 28 to 31 map to entry.address[slot - 28] and to kAddressKeys in the same order.
    kFirstAddress = 28
};
// Row order is the slot number the enum above names; row 0 is the device itself, whose empty name
// make() replaces with the serial.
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

// 32 rows; node() rejects a slot at or above this, since the mask alone admits up to 255.
const int kSlotCount = static_cast<int>(std::size(kSlots));
// An empty dictionary with static lifetime, so a Node of an absent device's InterfaceGUID can
// point to it.
const DeviceTree::Dictionary kNoInterfaces;

// The slot of a component's name; -1 for a name no component has (the device itself is
// named after its entry, never by the table).
int SlotNamed(std::string_view name)
{
    // Built on the first call; its keys view the table's string literals, so they outlive the map.
    // Slot 0 is left out because its name is empty.
    static const std::unordered_map<std::string_view, int> slots = [] {
        std::unordered_map<std::string_view, int> table;
        for (int slot = kRoot + 1; slot < kSlotCount; ++slot)
            table.emplace(kSlots[slot].name, slot);
        return table;
    }();
    const auto found = slots.find(name);
    return found == slots.end() ? -1 : found->second;
}

// A member of an entry, or null; an entry that is no object has none.
const Json* Member(const Json& item, const char* key)
{
    const auto found = item.find(key);
    return found == item.end() ? nullptr : &*found;
}

// An absent member passes; only a present member that is not a string fails.
bool IsTextOrNone(const Json* member)
{
    return !member || member->is_string();
}

// Callers pass only members that already passed IsTextOrNone(), so get<std::string>() does not
// throw; an absent member gives "", which has() reads as not shown.
std::string TextOf(const Json* member)
{
    return member ? member->get<std::string>() : std::string();
}

}  // namespace

// Compares every field, switches and key included, so update() counts any difference as a change.
bool DeviceTree::Entry::operator==(const Entry& other) const
{
    return serial == other.serial && product == other.product && interfaces == other.interfaces &&
           manufacturer == other.manufacturer && address == other.address && key == other.key &&
           noUserData == other.noUserData && userDataNotAList == other.userDataNotAList &&
           noEntries == other.noEntries && noInterfaceGUID == other.noInterfaceGUID;
}

std::optional<DeviceTree::Entry> DeviceTree::parse(const Json& item)
{
    const char* const switchKeys[] = {"noUserData", "userDataNotAList", "noEntries", "noInterfaceGUID"};
    const Json* serial = Member(item, "serial");
    const Json* product = Member(item, "product");
    const Json* manufacturer = Member(item, "manufacturer");
    const Json* interfaces = Member(item, "interfaces");
    // shaped collects every check: serial must be text, and the other members may be absent but
    // must have the right type when present.
    bool shaped = serial && serial->is_string() && IsTextOrNone(product) && IsTextOrNone(manufacturer) &&
                  (!interfaces || interfaces->is_array());
    std::array<bool, 4> switches{};
    for (size_t i = 0; i < switches.size(); ++i) {
        const Json* member = Member(item, switchKeys[i]);
        shaped = shaped && (!member || member->is_boolean());
        // Once shaped is false, every later switch stays false; a switch such as "noEntries":
        // "yes" refuses the whole entry.
        switches[i] = shaped && member && member->get<bool>();
    }
    std::array<const Json*, 4> address{};
    for (size_t i = 0; i < address.size(); ++i) {
        address[i] = Member(item, kAddressKeys[i]);
        shaped = shaped && IsTextOrNone(address[i]);
    }
    // An absent interfaces member, or an entry already refused, iterates an empty array instead;
    // each GUID must be text.
    for (const auto& guid : shaped && interfaces ? *interfaces : Json::array())
        shaped = shaped && guid.is_string();
    // All types are checked before any get<>, so the reads below cannot throw.
    if (!shaped)
        return std::nullopt;
    Entry entry;
    entry.serial = serial->get<std::string>();
    entry.product = TextOf(product);
    if (interfaces) {
        entry.interfaces.reserve(interfaces->size());
        for (const auto& guid : *interfaces)
            entry.interfaces.emplace_back(guid.get<std::string>(), static_cast<int32_t>(entry.interfaces.size()));
    }
    entry.noUserData = switches[0];
    entry.userDataNotAList = switches[1];
    entry.noEntries = switches[2];
    entry.noInterfaceGUID = switches[3];
    entry.manufacturer = TextOf(manufacturer);
    for (size_t i = 0; i < entry.address.size(); ++i)
        entry.address[i] = TextOf(address[i]);
    return entry;
}

bool DeviceTree::has(const Device& device, int slot)
{
    const Entry& entry = device.entry;
    // UserData's children need UserData both to exist and to be a list. With noUserData, slots 21
    // to 25 are all gone; with userDataNotAList, only slot 21 stays.
    const bool userDataList = !entry.noUserData && !entry.userDataNotAList;
    if (slot == kUserData)
        return !entry.noUserData;
    if (slot == kEntries)
        return userDataList && !entry.noEntries;
    if (slot > kUserData && slot < kEntries)
        return userDataList;
    if (slot == kInterfaceGUID)
        return !entry.noInterfaceGUID;
    // Manufacturer and the address slots are shown only for non-empty texts.
    if (slot == kManufacturer)
        return !entry.manufacturer.empty();
    if (slot >= kFirstAddress)
        return !entry.address[static_cast<size_t>(slot - kFirstAddress)].empty();
    return true;
}

DeviceTree::Node DeviceTree::make(const Device& device, int slot)
{
    const Slot& table = kSlots[slot];
    const Entry& entry = device.entry;
    // Starts as a list carrying the row's name, value and dictionary; property rows override the
    // flags below.
    Node node{table.name, kList, table.value, table.dictionary, {}, {}};
    if (slot == kRoot)
        node.name = entry.serial;
    // This switch turns UserData into an empty text property, overriding the row's List kind.
    if (slot == kUserData && entry.userDataNotAList)
        return Node{table.name, kProperty | kText, "", nullptr, {}, {}};
    if (table.kind == Kind::List)
        return node;
    node.flags = kProperty | (table.kind == Kind::Integer ? kInteger : kText);
    // Plain integers get the limits 0 to 2147483647; integers with a dictionary get none.
    if (table.kind == Kind::Integer && !table.dictionary) {
        node.minimum = "0";
        node.maximum = "2147483647";
    }
    // An absent device shows no interfaces, so its InterfaceGUID is empty with an empty
    // dictionary.
    const Dictionary& interfaces = device.present ? entry.interfaces : kNoInterfaces;
    switch (slot) {
    case kProduct: node.value = entry.product; break;
    case kSerial: node.value = entry.serial; break;
    case kState: node.value = device.present ? "Present" : "Absent"; break;
    case kInterfaceGUID:
        // The value is the first GUID, or empty when there is none; the views point into the
        // stored entry.
        node.value = interfaces.empty() ? std::string_view("") : std::string_view(interfaces.front().first);
        node.dictionary = &interfaces;
        break;
    case kManufacturer: node.value = entry.manufacturer; break;
    default:
        if (slot >= kFirstAddress)
            node.value = entry.address[static_cast<size_t>(slot - kFirstAddress)];
    }
    return node;
}

bool DeviceTree::update(const Json& devices, const Json& discovered)
{
    // Malformed file entries are skipped; a discovered entry also needs a text "key".
    std::vector<Entry> present;
    for (const auto& item : devices) {
        if (auto entry = parse(item))
            present.push_back(std::move(*entry));
    }
    for (const auto& item : discovered) {
        auto entry = parse(item);
        const Json* key = Member(item, "key");
        if (entry && key && key->is_string()) {
            entry->key = key->get<std::string>();
            present.push_back(std::move(*entry));
        }
    }
    // Every device is first marked absent; those matched below are set present again, and the rest
    // stay in devices_ as Absent.
    for (Device& device : devices_)
        device.present = false;
    bool changed = false;
    std::vector<size_t> order;
    order.reserve(present.size());
    std::unordered_map<std::string, int> seen;  // devices of one serial are told apart by their order
    for (Entry& entry : present) {
        const bool isDiscovered = !entry.key.empty();
        // File devices are keyed by serial and occurrence: two entries with serial "A" become
        // "A#0" and "A#1". The bool in byKey_ keeps discovered keys apart from these even when the
        // texts match.
        std::string key = isDiscovered ? entry.key : entry.serial + "#" + std::to_string(seen[entry.serial]++);
        // devices_.size() is the index offered to a new key; a known key keeps its old index.
        const auto [known, added] = byKey_.try_emplace({isDiscovered, std::move(key)}, devices_.size());
        if (added)
            devices_.emplace_back();
        Device& device = devices_[known->second];
        if (added || !(device.entry == entry)) {
            device.entry = std::move(entry);
            changed = true;
        }
        device.present = true;
        order.push_back(known->second);
    }
    // The same devices in the same order, none of them changed: the same entries as before.
    changed = changed || order != lastPresent_;
    lastPresent_ = std::move(order);
    // bySerial_ covers every device in devices_, absent ones too, and is rebuilt only when
    // something changed.
    if (changed)
        indexSerials();
    return changed;
}

void DeviceTree::indexSerials()
{
    bySerial_.clear();
    for (size_t index = 0; index < devices_.size(); ++index)
        bySerial_[devices_[index].entry.serial].push_back(index);
}

// Index 0 gives 256, so device handles never meet the reserved handles 1 and 2.
int32_t DeviceTree::device(size_t index) const
{
    return static_cast<int32_t>((index + 1) << kSlotBits);
}

// nth counts devices in index order, absent ones included.
std::optional<size_t> DeviceTree::withSerial(const std::string& serial, size_t nth) const
{
    const auto found = bySerial_.find(serial);
    if (found == bySerial_.end() || nth >= found->second.size())
        return std::nullopt;
    return found->second[nth];
}

std::optional<DeviceTree::Node> DeviceTree::node(int32_t handle) const
{
    if (handle == kDeviceList)
        return Node{"Devices", kList, "", nullptr, {}, {}};
    if (handle == kDevicesLeftOut)
        return Node{"DevicesLeftOut", kProperty | kInteger, leftOut_, nullptr, "0", "2147483647"};
    // Handles 3 to 255 decode to index -1 and are refused below; a slot of 0 is the device itself.
    const int64_t index = (static_cast<int64_t>(handle) >> kSlotBits) - 1;
    const int slot = static_cast<int>(handle & kSlotMask);
    if (handle <= 0 || index < 0 || static_cast<size_t>(index) >= devices_.size() || slot >= kSlotCount)
        return std::nullopt;
    const Device& device = devices_[static_cast<size_t>(index)];
    if (!has(device, slot))
        return std::nullopt;
    return make(device, slot);
}

// Components' names are unique within a device, so the first one named `name` below `base`
// is the one slot of that name, when it lies within reach and the device has it.
int32_t DeviceTree::findInDevice(size_t index, int base, int slot, bool listsOnly, int32_t depth) const
{
    const Device& device = devices_[index];
    // A slot of -1 from SlotNamed(), or of 0, finds nothing; with listsOnly, a UserData that is
    // text is skipped because make() gives it no kList.
    if (slot <= kRoot || !has(device, slot) || (listsOnly && !(make(device, slot).flags & kList)))
        return -1;
    // Counts steps from slot up to base: for Entries (25) under kRoot, the parent is 21, so levels
    // is 2 and depth must be at least 1. A base that is a property is never reached, so the result
    // is -1.
    int32_t levels = 1;
    int above = kSlots[slot].parent;
    for (; above != base && above != kRoot; above = kSlots[above].parent)
        ++levels;
    return above == base && levels - 1 <= depth ? this->device(index) | slot : -1;
}

int32_t DeviceTree::find(int32_t base, std::string_view name, bool listsOnly, int32_t depth) const
{
    const int slot = SlotNamed(name);
    if (base != kDeviceList) {
        // Refuses an unknown handle, or a base slot the device lacks.
        if (!node(base))
            return -1;
        return findInDevice(static_cast<size_t>(base >> kSlotBits) - 1, base & kSlotMask, slot, listsOnly, depth);
    }
    // Every device is a list named after its serial; beside them lies one property.
    if (const auto first = withSerial(std::string(name), 0))
        return device(*first);
    // DevicesLeftOut is a property, so a search for lists only misses it.
    if (name == "DevicesLeftOut")
        return listsOnly ? -1 : kDevicesLeftOut;
    // Entering a device costs one level, hence depth - 1; the first device in index order that has
    // the component wins.
    for (size_t index = 0; slot > kRoot && depth > 0 && index < devices_.size(); ++index) {
        if (const int32_t found = findInDevice(index, kRoot, slot, listsOnly, depth - 1); found != -1)
            return found;
    }
    return -1;
}
