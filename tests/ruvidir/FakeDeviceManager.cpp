/*
 * Implements the fake device-manager library around one static FakeDeviceManager that holds a
 * component tree keyed by handle, per-function answer queues, permanent answers and a log of
 * calls. Each linked DMR_ function starts with FAKE_ENTER, which logs the call with its input
 * arguments and either returns a scripted code at once or lets the function do its work and return
 * the scripted code afterwards. That work resolves handles against the component map, answering
 * badHandleCode for unknown ones, and reads names, values, limits, dictionaries and devices from
 * the stored state.
 */
#include "tests/ruvidir/FakeDeviceManager.h"

#include <cstring>
#include <sstream>

using qvPELLIX::ruvidir::ComponentHandle;
using qvPELLIX::ruvidir::kComponentIsList;
using qvPELLIX::ruvidir::kComponentIsProperty;
using qvPELLIX::ruvidir::TextAllocator;

namespace {

// Returned when a caller's buffer or size is too small; the same code the thrower maps to
// EInputBufferTooSmall.
const int32_t kBufferTooSmall = -2031;
const int32_t kOutOfBounds = -2014;

// addDevice adds one property per name in this order, so a device's property handles follow this
// sequence.
const char* const kDeviceProperties[] = {
    "DeviceClass", "Family", "Product", "Capabilities", "Serial", "State", "DeviceID", "DeviceVersion",
    "FirmwareVersion", "LoadSettings", "AutoLoadSettingOrder", "InterfaceLayout", "CustomDataDirectory",
    "DefaultRequestCount", "ResultQueueCount", "AllowUnrecommendedFeatures", "AcquisitionStartStopBehaviour",
    "HWUpdateResult", "DesiredAccess", "GrantedAccess",
};

std::string Quoted(const char* text)
{
    // A null pointer is logged as null, so the log tells a missing string apart from an empty one
    // ("").
    return text ? "\"" + std::string(text) + "\"" : "null";
}

template <class... Args>
std::string Arguments(const Args&... args)
{
    std::ostringstream out;
    [[maybe_unused]] const char* separator = "";
    ((out << separator << args, separator = ", "), ...);
    return out.str();
}

FakeDeviceManager& Fake() { return FakeDeviceManager::Get(); }

}  // namespace

FakeDeviceManager& FakeDeviceManager::Get()
{
    // A function-local static, so every linked function and every test share this one instance.
    static FakeDeviceManager fake;
    return fake;
}

FakeDeviceManager& FakeDeviceManager::Fresh()
{
    FakeDeviceManager& fake = Get();
    // Assigning a default-built fake clears components, calls and both kinds of script, and puts
    // next_ back to 100, so handles repeat from test to test.
    fake = FakeDeviceManager();
    // Handle 1 lies below 100, so add never hands it out again.
    fake.components[fake.deviceList].name = "Devices";
    fake.components[fake.deviceList].flags = kComponentIsList;
    return fake;
}

ComponentHandle FakeDeviceManager::add(ComponentHandle parent, const std::string& name, uint32_t flags,
                                       const std::string& value)
{
    // operator[] creates the entry; next_ only grows, so a handle is not reused within a test,
    // even after remove.
    Component& component = components[next_];
    component.name = name;
    component.flags = flags;
    component.parent = parent;
    component.value = value;
    return next_++;
}

ComponentHandle FakeDeviceManager::addProperty(ComponentHandle parent, const std::string& name,
                                               const std::string& value)
{
    return add(parent, name, kComponentIsProperty, value);
}

ComponentHandle FakeDeviceManager::addDevice(const std::string& serial)
{
    const ComponentHandle device = add(deviceList, "Device", kComponentIsList);
    for (const char* name : kDeviceProperties)
        addProperty(device, name, name == std::string("Serial") ? serial : "");
    const ComponentHandle userData = add(device, "UserData", kComponentIsList);
    for (const char* name : {"ReconnectBehaviour", "MemoryAvailable_bytes", "MemoryConsumed_bytes"})
        addProperty(userData, name);
    add(userData, "Entries", kComponentIsList);
    addProperty(device, "InterfaceGUID");
    return device;
}

ComponentHandle FakeDeviceManager::child(ComponentHandle parent, const std::string& name) const
{
    // Depth 0 searches direct children only and accepts lists and properties alike.
    return find(parent, name, false, 0);
}

void FakeDeviceManager::script(const std::string& function, std::vector<Answer> answers)
{
    // Replaces any answers still queued for that function.
    scripted_[function] = std::move(answers);
}

std::vector<std::string> FakeDeviceManager::callsOf(const std::string& function) const
{
    std::vector<std::string> found;
    for (const auto& call : calls) {
        // rfind at position 0 tests for a prefix; the appended "(" keeps a function whose name
        // merely starts with another's from matching.
        if (call.rfind(function + "(", 0) == 0)
            found.push_back(call);
    }
    return found;
}

std::optional<FakeDeviceManager::Answer> FakeDeviceManager::enter(const std::string& function,
                                                                  const std::string& arguments)
{
    // Logged before any answer is chosen, so scripted calls appear in calls too.
    calls.push_back(function + "(" + arguments + ")");
    // Permanent answers win over the queue and never carry work, so the function returns the code
    // and does nothing else.
    if (const auto always = forever_.find(function); always != forever_.end())
        return Answer{always->second};
    auto& queue = scripted_[function];
    if (queue.empty())
        return std::nullopt;
    const Answer answer = queue.front();
    // Each queued answer is used once, front first; an empty queue means normal behaviour.
    queue.erase(queue.begin());
    return answer;
}

ComponentHandle FakeDeviceManager::find(ComponentHandle base, const std::string& name, bool listsOnly,
                                        int32_t depth) const
{
    // Direct children of base are tried first, then each child's subtree in handle order while
    // depth stays positive, so a deep match under a low handle wins over a shallower one under a
    // higher handle.
    for (const auto& [handle, component] : components) {
        if (component.parent == base && component.name == name && (!listsOnly || (component.flags & kComponentIsList)))
            return handle;
    }
    for (const auto& [handle, component] : components) {
        if (component.parent != base || depth <= 0)
            continue;
        if (const ComponentHandle found = find(handle, name, listsOnly, depth - 1); found != -1)
            return found;
    }
    return -1;
}

// The linked functions. A scripted answer replaces the call unless it asks for the work to
// be done as well.
#define FAKE_ENTER(...)                                                   \
    const auto scripted = Fake().enter(__func__, Arguments(__VA_ARGS__)); \
    if (scripted && !scripted->work)                                      \
        return scripted->code;                                            \
    const int32_t answer = scripted ? scripted->code : 0

int32_t DMR_Init(ComponentHandle* deviceList)
{
    // __func__ supplies the logged name, so each log line starts with the function's own name.
    FAKE_ENTER();
    *deviceList = Fake().deviceList;
    return answer;
}

int32_t DMR_Release(void)
{
    FAKE_ENTER();
    return answer;
}

int32_t DMR_FindDevice(ComponentHandle* device, int32_t searchMode, const char* searchString, uint32_t index,
                       char wildcard)
{
    FAKE_ENTER(searchMode, Quoted(searchString), index, std::string("'") + wildcard + "'");
    // An index past the end or an empty entry leaves *device as the caller preset it, while still
    // returning answer.
    if (index < Fake().devices.size() && Fake().devices[index])
        *device = *Fake().devices[index];
    return answer;
}

int32_t DMR_DeviceCount(uint32_t* count)
{
    FAKE_ENTER();
    *count = static_cast<uint32_t>(Fake().devices.size());
    return answer;
}

int32_t DMR_RescanDevices(int32_t reserved1, int32_t reserved2)
{
    FAKE_ENTER(reserved1, reserved2);
    return answer;
}

int32_t DMR_ValidateHandle(ComponentHandle handle, int32_t mode)
{
    FAKE_ENTER(handle, mode);
    // A scripted code with work replaces the handle check; with none, an unknown handle answers
    // badHandleCode.
    return answer ? answer : Fake().check(handle);
}

int32_t DMR_GetChangedCounter(ComponentHandle handle, uint32_t* counter)
{
    FAKE_ENTER(handle);
    *counter = Fake().counter;
    return answer ? answer : Fake().check(handle);
}

int32_t DMR_GetComponentType(ComponentHandle handle, uint32_t* flags)
{
    FAKE_ENTER(handle);
    // The check runs even when a scripted answer asked for work, so an unknown handle answers
    // badHandleCode instead of the scripted code.
    if (const int32_t bad = Fake().check(handle))
        return bad;
    *flags = Fake().component(handle).flags;
    return answer;
}

int32_t DMR_GetTranslationDict(ComponentHandle handle, char** texts, size_t bufferSize, int32_t* values,
                               uint32_t count)
{
    FAKE_ENTER(handle, bufferSize, count);
    if (const int32_t bad = Fake().check(handle))
        return bad;
    const auto& dictionary = Fake().component(handle).dictionary;
    for (uint32_t i = 0; i < count; ++i) {
        // Every entry is checked before any copy, so a too small buffer leaves texts untouched;
        // at() throws std::out_of_range when count exceeds the dictionary.
        if (dictionary.at(i).first.size() >= bufferSize)
            return kBufferTooSmall;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::strcpy(texts[i], dictionary[i].first.c_str());
        values[i] = dictionary[i].second;
    }
    return answer;
}

int32_t DMR_GetTranslationDictSize(ComponentHandle handle, uint32_t* count)
{
    FAKE_ENTER(handle);
    if (const int32_t bad = Fake().check(handle))
        return bad;
    *count = static_cast<uint32_t>(Fake().component(handle).dictionary.size());
    return answer;
}

int32_t DMR_GetComponentString(ComponentHandle handle, int32_t kind, char** text, TextAllocator allocator,
                               int32_t first, int32_t index)
{
    FAKE_ENTER(handle, kind, first, index);
    if (const int32_t bad = Fake().check(handle))
        return bad;
    const auto& component = Fake().component(handle);
    // Kind 0 gives the name, any other kind the stored value.
    const std::string& value = kind == 0 ? component.name : component.value;
    *text = allocator(value.c_str(), value.size() + 1);
    return answer;
}

int32_t DMR_FindComponent(ComponentHandle searchBase, const char* name, ComponentHandle* found, int32_t mode,
                          int32_t depth)
{
    FAKE_ENTER(searchBase, Quoted(name), mode, depth);
    if (const int32_t bad = Fake().check(searchBase))
        return bad;
    *found = Fake().find(searchBase, name, mode == 12, depth);
    // With mode 12 only lists are found, and a miss answers missingListCode (default -2019); other
    // modes answer normally with *found set to -1.
    return mode == 12 && *found == -1 ? Fake().missingListCode : answer;
}

int32_t DMR_ReadPropertyString(ComponentHandle handle, char* buffer, uint64_t* size, const char* format,
                               int32_t index)
{
    // *size is logged as given on input, which is how the tests see 8192 and then 10001.
    FAKE_ENTER(handle, *size, Quoted(format), index);
    if (const int32_t bad = Fake().check(handle))
        return bad;
    const auto& component = Fake().component(handle);
    // Index 0 is the value, -1 the maximum, -2 the minimum; any other index answers kOutOfBounds.
    const std::string* text = index == 0 ? &component.value
                              : index == -1 ? &component.maximum
                              : index == -2 ? &component.minimum
                                            : nullptr;
    if (!text)
        return kOutOfBounds;
    const uint64_t needed = text->size() + 1;
    // On a short buffer the needed size is written back and nothing is copied; e.g. a
    // 10000-character maximum read with size 8192 sets size to 10001.
    if (*size < needed) {
        *size = needed;
        return kBufferTooSmall;
    }
    std::memcpy(buffer, text->c_str(), needed);
    return answer;
}
