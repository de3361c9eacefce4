/*
 * Implements the simulated device-manager library as one process-wide instance whose operations
 * each return a result code. Most operations first answer a fault injected for their function,
 * then check initialisation and arguments, then answer from the DeviceTree. The system file is
 * read only through load, which init and rescanDevices call; remember then caches the document's
 * faults and quirks, keyed on the document pointer, so other calls consult only a map. A rescan
 * merges the file's devices with cameras found on the host and raises the change counter when the
 * tree reports a change; the last release clears all of this state.
 */
#include "sim/DeviceManagerSim.h"

#include "hostnet/GvcpDiscovery.h"
#include "sim/HostConfig.h"
#include "hostnet/HostInterfaces.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using namespace qvPELLIX::ruvidir;

// The only search mode findDevice accepts; any other answers kUnsupportedParameter.
const int32_t kSearchBySerial = 1;

// A bit test on the node's flags, so other flags set beside kProperty do not matter.
bool IsProperty(const DeviceTree::Node& node)
{
    return node.flags & DeviceTree::kProperty;
}

// Host mode: the GigE Vision cameras answering through the interfaces the file chooses, as
// device entries (DeviceTree) with their own keys. A camera without a serial number goes by
// its MAC address. `leftOut` learns how many answered beyond those kept.
nlohmann::ordered_json DiscoverCameras(const nlohmann::ordered_json& system, size_t& leftOut)
{
    // Without discovery configured the answer is an empty array with leftOut 0, which compares
    // equal to the empty scannedCameras_ a rescan starts from.
    const HostConfig config = HostConfig::From(system);
    auto found = nlohmann::ordered_json::array();
    leftOut = 0;
    if (!config.discovers())
        return found;
    // Only the host interfaces the configuration selects are probed; Run waits up to the
    // configured timeout on the GVCP port and reports through leftOut how many answered beyond
    // those kept.
    const std::vector<HostInterface> listed = config.DiscoveryThrough(HostInterfaces::List());
    for (const auto& camera : GvcpDiscovery::Run(listed, config.discoveryTimeout, Gvcp::kPort, &leftOut)) {
        // Addresses are turned into text here, so the tree receives each camera as plain JSON
        // strings.
        found.push_back({{"serial", camera.ack.serial.empty() ? camera.ack.macText() : camera.ack.serial},
                         {"product", camera.ack.model},
                         {"manufacturer", camera.ack.manufacturer},
                         {"ipAddress", HostInterface::AddressText(camera.ack.currentIp)},
                         {"subnetMask", HostInterface::AddressText(camera.ack.subnetMask)},
                         {"gateway", HostInterface::AddressText(camera.ack.gateway)},
                         {"macAddress", camera.ack.macText()},
                         {"interfaces", camera.interfaceGuids},
                         {"key", camera.key}});
    }
    return found;
}

}  // namespace

// A function-local static: built on first use and shared by every export for the rest of the run.
DeviceManagerSim& DeviceManagerSim::Instance()
{
    static DeviceManagerSim instance;
    return instance;
}

// faults_ has a transparent comparator (std::less<>), so the C string is looked up without
// building a std::string.
std::optional<int32_t> DeviceManagerSim::fault(const char* function) const
{
    const auto found = faults_.find(function);
    return found == faults_.end() ? std::nullopt : std::optional<int32_t>(found->second);
}

std::optional<int32_t> DeviceManagerSim::load(const char* function)
{
    // system_ is cleared before the move so that an unreadable file leaves no document rather than
    // the previous one; remember then drops the old faults and quirks.
    SimSystem system = SimSystem::Open();
    system_.reset();
    if (system.ok())
        system_ = std::move(system);
    remember();
    return fault(function);
}

// The faults and quirks change only with the file: taken from it once per read, so that the
// many calls in between need not look them up in the document.
void DeviceManagerSim::remember()
{
    // Same document pointer means the cached faults and quirks are current. A null document never
    // takes this early return, so it always clears them.
    const auto document = system_ ? system_->document() : nullptr;
    if (document && document == remembered_)
        return;
    remembered_ = document;
    faults_.clear();
    growingBuffers_ = system_ && system_->quirk("growingBuffers");
    foreignHandles_ = system_ && system_->quirk("foreignHandles");
    if (!document)
        return;
    if (const auto faults = document->find("faults"); faults != document->end()) {
        // Each entry maps a function name to the code it returns; a value that is not a number
        // makes get throw nlohmann's type_error.
        for (const auto& [name, code] : faults->items())
            faults_.emplace(name, code.get<int32_t>());
    }
}

std::optional<DeviceTree::Node> DeviceManagerSim::lookup(const char* function, int32_t handle, bool property,
                                                         int32_t& result) const
{
    // The fault is checked before the handle, so an injected code is returned even for an unknown
    // handle.
    if (const auto code = fault(function)) {
        result = *code;
        return std::nullopt;
    }
    auto node = tree_.node(handle);
    // For example an unknown handle gives kInvalidHandle, and a known list handle asked for as a
    // property gives kNotAProperty (-2001).
    result = !node ? kInvalidHandle : property && !IsProperty(*node) ? kNotAProperty : 0;
    return result == 0 ? node : std::nullopt;
}

std::optional<std::string_view> DeviceManagerSim::propertyText(const DeviceTree::Node& node, int32_t index)
{
    // Index 0 is the value, kValueMaximum (-1) the maximum and kValueMinimum (-2) the minimum; any
    // other index has no text.
    const std::string_view* text = index == 0                ? &node.value
                                   : index == kValueMaximum ? &node.maximum
                                   : index == kValueMinimum ? &node.minimum
                                                            : nullptr;
    // An empty maximum or minimum counts as absent, while an empty value at index 0 is answered as
    // an empty text.
    if (!text || (index != 0 && text->empty()))
        return std::nullopt;
    return *text;
}

int32_t DeviceManagerSim::init(int32_t* deviceList)
{
    // Loaded before the argument check, so a fault injected for DMR_Init is returned even with a
    // null pointer, and every later call sees the faults of this read.
    if (const auto code = load("DMR_Init"))
        return *code;
    if (!deviceList)
        return kInvalidParameter;
    // users_ counts successful inits; each needs its own release before the state is cleared.
    ++users_;
    *deviceList = DeviceTree::kDeviceList;
    return 0;
}

// The last release forgets the devices, so that the next initialisation starts afresh.
int32_t DeviceManagerSim::release()
{
    // No reload here: release answers the faults of the last read.
    if (const auto code = fault("DMR_Release"))
        return *code;
    if (users_ == 0)
        return kNotInitialised;
    if (--users_ == 0) {
        tree_ = DeviceTree();
        counter_ = 0;
        system_.reset();
        remember();
        // Forgetting the scanned document makes the first rescan after the next init rebuild the
        // tree even from an unchanged file.
        scanned_.reset();
        scannedCameras_ = nlohmann::ordered_json::array();
    }
    return 0;
}

int32_t DeviceManagerSim::findDevice(int32_t* device, int32_t searchMode, const char* searchString, uint32_t index,
                                     char wildcard)
{
    if (const auto code = fault("DMR_FindDevice"))
        return *code;
    if (users_ == 0)
        return kNotInitialised;
    if (!device || !searchString)
        return kInvalidParameter;
    if (searchMode != kSearchBySerial)
        return kUnsupportedParameter;
    *device = -1;
    // A search string made of the wildcard alone matches every device; any other names one
    // serial number exactly.
    const std::string search(searchString);
    // For example with wildcard '*', the search "*" and index 1 select the second device; "**" is
    // looked up as a serial number.
    const bool everyDevice = search.size() == 1 && search[0] == wildcard;
    const auto found = everyDevice ? (index < tree_.deviceCount() ? std::optional<size_t>(index) : std::nullopt)
                                   : tree_.withSerial(search, index);
    // A miss leaves *device at -1; a hit under the foreignHandles quirk is shifted by
    // kForeignHandleOffset, past every handle the tree issues.
    if (!found)
        return kNoSuchDevice;
    *device = tree_.device(*found) + (foreignHandles_ ? kForeignHandleOffset : 0);
    return 0;
}

int32_t DeviceManagerSim::deviceCount(uint32_t* count)
{
    if (const auto code = fault("DMR_DeviceCount"))
        return *code;
    if (users_ == 0)
        return kNotInitialised;
    if (!count)
        return kInvalidParameter;
    *count = static_cast<uint32_t>(tree_.deviceCount());
    return 0;
}

int32_t DeviceManagerSim::rescanDevices()
{
    // Initialisation is checked before load, so an uninitialised library reads no file and returns
    // kNotInitialised even if a fault is set.
    if (users_ == 0)
        return kNotInitialised;
    if (const auto code = load("DMR_RescanDevices"))
        return *code;
    // An unusable file keeps the devices already known and still succeeds.
    if (!system_)
        return 0;
    const SimSystem& system = *system_;  // read only: no copy of the document
    size_t leftOut = 0;
    nlohmann::ordered_json cameras = DiscoverCameras(system.data(), leftOut);
    // Set before the unchanged test, so the count left out stays current even when the rescan
    // changes nothing else.
    tree_.setLeftOut(leftOut);
    // An unchanged file (the very document scanned last) with the same cameras changes nothing.
    if (system.document() == scanned_ && cameras == scannedCameras_)
        return 0;
    const auto devices = system.data().find("devices");  // looked at in place, never copied
    const bool listed = devices != system.data().end();
    // A file without "devices" is passed as an empty array, so only discovered cameras remain; the
    // counter moves only when update reports a change.
    if (tree_.update(listed ? *devices : nlohmann::ordered_json::array(), cameras))
        ++counter_;
    scanned_ = system.document();
    scannedCameras_ = std::move(cameras);
    return 0;
}

int32_t DeviceManagerSim::validateHandle(int32_t handle, int32_t mode)
{
    if (const auto code = fault("DMR_ValidateHandle"))
        return *code;
    // The mode is checked before the handle, and validation needs no init: an unknown handle with
    // mode 1 or 2 simply gives kInvalidHandle.
    if (mode != kValidateForUse && mode != kValidateForTest)
        return kUnsupportedParameter;
    return tree_.node(handle) ? 0 : kInvalidHandle;
}

int32_t DeviceManagerSim::changedCounter(int32_t handle, uint32_t* counter)
{
    int32_t result = 0;
    // The counter is one for the whole library; the handle is only checked to exist, and any
    // component may ask.
    if (!lookup("DMR_GetChangedCounter", handle, false, result))
        return result;
    if (!counter)
        return kInvalidParameter;
    *counter = counter_;
    return 0;
}

int32_t DeviceManagerSim::componentType(int32_t handle, uint32_t* flags)
{
    int32_t result = 0;
    // No property is required here, so lists and devices report their flags too.
    const auto node = lookup("DMR_GetComponentType", handle, false, result);
    if (!node)
        return result;
    if (!flags)
        return kInvalidParameter;
    *flags = node->flags;
    return 0;
}

// Writes nothing unless every entry fits.
int32_t DeviceManagerSim::translationDict(int32_t handle, char** texts, size_t bufferSize, int32_t* values,
                                          uint32_t count)
{
    int32_t result = 0;
    const auto node = lookup("DMR_GetTranslationDict", handle, true, result);
    if (!node)
        return result;
    if (!node->dictionary)
        return kNoTranslationDict;
    // A count below the dictionary size asks for its first entries; a larger one gives
    // kSizeMismatch.
    if (count > node->dictionary->size())
        return kSizeMismatch;
    if (count > 0 && (!texts || !values))
        return kInvalidParameter;
    // Every entry is checked before any is written, so a failure leaves the caller's buffers
    // untouched.
    for (uint32_t i = 0; i < count; ++i) {
        if (!texts[i])
            return kInvalidParameter;
        // A text needs its size plus one byte: "Off" fits only when bufferSize is at least 4.
        // Under growingBuffers_ any count above 0 fails.
        if ((*node->dictionary)[i].first.size() >= bufferSize || growingBuffers_)
            return kBufferTooSmall;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const auto& [text, value] = (*node->dictionary)[i];
        std::memcpy(texts[i], text.c_str(), text.size() + 1);
        values[i] = value;
    }
    return 0;
}

int32_t DeviceManagerSim::translationDictSize(int32_t handle, uint32_t* count)
{
    int32_t result = 0;
    const auto node = lookup("DMR_GetTranslationDictSize", handle, true, result);
    if (!node)
        return result;
    if (!node->dictionary)
        return kNoTranslationDict;
    if (!count)
        return kInvalidParameter;
    *count = static_cast<uint32_t>(node->dictionary->size());
    return 0;
}

int32_t DeviceManagerSim::componentString(int32_t handle, int32_t kind, char** text,
                                          TextAllocator allocator, int32_t, int32_t index)
{
    int32_t result = 0;
    // Only a value read requires a property; a name may be read from any component. The
    // first-index argument is ignored.
    const auto node = lookup("DMR_GetComponentString", handle, kind == kStringValue, result);
    if (!node)
        return result;
    if (!text || !allocator)
        return kInvalidParameter;
    if (kind != kStringName && kind != kStringValue)
        return kUnsupportedParameter;
    // A value has only index 0 here; a name read ignores the index.
    if (kind == kStringValue && index != 0)
        return kValueIndexOutOfBounds;
    // Both are whole NUL-terminated texts of the tree.
    const std::string_view value = kind == kStringName ? node->name : node->value;
    *text = allocator(value.data(), value.size() + 1);
    return 0;
}

int32_t DeviceManagerSim::findComponent(int32_t searchBase, const char* name, int32_t* found, int32_t mode,
                                        int32_t depth)
{
    int32_t result = 0;
    if (!lookup("DMR_FindComponent", searchBase, false, result))
        return result;
    // A negative depth is rejected; kSearchAllLevels is the largest depth.
    if (!name || !found || depth < 0)
        return kInvalidParameter;
    if (mode != kFindAnyComponent && mode != kFindList)
        return kUnsupportedParameter;
    *found = tree_.find(searchBase, name, mode == kFindList, depth);
    // Only a list search reports a miss as an error; a search for any component returns 0 with -1
    // in *found.
    return mode == kFindList && *found == -1 ? kListNotFound : 0;
}

// The size in/out protocol: a buffer too small (or none) learns the size needed, NUL
// included, with kBufferTooSmall.
int32_t DeviceManagerSim::readPropertyString(int32_t handle, char* buffer, uint64_t* size, const char* format,
                                             int32_t index)
{
    int32_t result = 0;
    const auto node = lookup("DMR_ReadPropertyString", handle, true, result);
    if (!node)
        return result;
    if (!size)
        return kInvalidParameter;
    // A null or empty format reads the value as stored.
    if (format && *format)
        return kUnsupportedParameter;  // values are only ever read unformatted
    const auto text = propertyText(*node, index);
    if (!text)
        return kValueIndexOutOfBounds;
    // Normally the text plus its NUL, e.g. "12.5" needs 5. Under growingBuffers_ the size needed
    // is always above the size offered (5 offered asks for 11, then 11 asks for 23), so the read
    // never fits.
    const uint64_t needed = growingBuffers_ ? *size * 2 + 1 : text->size() + 1;
    const bool fits = buffer && *size >= needed;
    if (fits)
        std::memcpy(buffer, text->data(), needed);
    *size = needed;
    return fits ? 0 : kBufferTooSmall;
}
