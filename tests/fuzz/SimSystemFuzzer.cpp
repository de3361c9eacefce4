// The simulated system file, as a tester or a broken disk may leave it: any bytes at all.
// Each input is written as the file; then the loader reads it and both stand-in libraries
// are driven over it the way the program drives them. Whatever the file holds, nothing may
// crash or throw out of a library, a file the loader refuses must stay as it was, and a
// file it accepts must be written back with all its content, within a few times its size,
// and still be accepted. The host word, given the same file, refuses and keeps exactly
// what the loader refuses. Each input that is a JSON value is also tried nested just below,
// at and just beyond the deepest nesting accepted.
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchSystem.h"

#include "app/HostSystemFile.h"
#include "sim/DeviceManagerSim.h"
#include "sim/HostConfig.h"
#include "sim/SimSystem.h"
#include "sysfile/SystemDocument.h"
#include "sim/TransportLayerSim.h"
#include "text/Utf8Text.h"

#include "qvsdk/TransportLayerApi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace TransportLayerApi;

const char* const kDriverName = "qv_gigecapture";
// Enough to reach every kind of entry; a file may list thousands.
const uint64_t kMaxBindings = 16;
const uint32_t kMaxDevices = 16;

// Reads a text by the size protocol: the size first, then the text into a buffer of that size.
int32_t QueryText(TransportLayerSim& sim, uint64_t binding, int32_t infoId)
{
    size_t size = 0;
    const int32_t asked = sim.queryBindingInfo(binding, infoId, nullptr, &size);
    if (asked != GC_ERR_SUCCESS)
        return asked;
    std::vector<char> buffer(size);
    const size_t offered = size;
    const int32_t result = sim.queryBindingInfo(binding, infoId, buffer.data(), &size);
    FUZZ_CHECK(result != GC_ERR_SUCCESS || size <= offered);
    return result;
}

void DriveBinding(TransportLayerSim& sim, uint64_t binding)
{
    QueryText(sim, binding, BINDING_INFO_ADAPTER_NAME);
    QueryText(sim, binding, BINDING_INFO_ADAPTER_GUID);
    QueryText(sim, binding, BINDING_INFO_HOST_INTERFACE);
    uint8_t enabled = 0;
    size_t size = sizeof enabled;
    if (sim.queryBindingInfo(binding, BINDING_INFO_ENABLED, &enabled, &size) == GC_ERR_SUCCESS) {
        const uint8_t toggled = !enabled;
        sim.configureBindingPath(binding, BINDING_INFO_ENABLED, &toggled, sizeof toggled);
    }
}

// The transport-layer calls of a start-up, a filter change, an installation and a removal.
// Answers the results of the calls that every file must answer.
std::vector<int32_t> DriveTransportLayer(const std::string& inf)
{
    TransportLayerSim sim;
    std::vector<int32_t> results;
    uint8_t installed = 0;
    results.push_back(sim.isDriverInstalled(kDriverName, &installed));
    uint64_t count = 0;
    results.push_back(sim.createBindingList(kDriverName, &count));
    for (uint64_t binding = 0; results.back() == GC_ERR_SUCCESS && binding < std::min(count, kMaxBindings); ++binding)
        DriveBinding(sim, binding);
    results.push_back(sim.deleteBindingList());
    const char* const others[] = {inf.c_str()};
    results.push_back(sim.installDriver(inf.c_str(), others, 1));
    results.push_back(sim.removeDriver(kDriverName));

    int32_t code = 0;
    size_t size = 0;
    if (sim.lastError(&code, nullptr, &size) == GC_ERR_SUCCESS) {
        std::vector<char> text(size);
        sim.lastError(&code, text.data(), &size);
    }
    return results;
}

char* CopyText(const char* text, size_t size)
{
    const size_t length = strnlen(text, size);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void ReadProperty(DeviceManagerSim& dm, int32_t handle)
{
    for (const int32_t index : {0, qvPELLIX::ruvidir::kValueMaximum, qvPELLIX::ruvidir::kValueMinimum}) {
        uint64_t size = 0;
        if (dm.readPropertyString(handle, nullptr, &size, nullptr, index) != DeviceManagerSim::kBufferTooSmall)
            continue;
        std::vector<char> buffer(size);
        dm.readPropertyString(handle, buffer.data(), &size, nullptr, index);
    }
    uint32_t count = 0;
    if (dm.translationDictSize(handle, &count) != 0)
        return;
    const size_t bufferSize = 256;
    std::vector<std::unique_ptr<char[]>> texts;
    std::vector<char*> pointers;
    for (uint32_t i = 0; i < count; ++i) {
        texts.emplace_back(new char[bufferSize]);
        pointers.push_back(texts.back().get());
    }
    std::vector<int32_t> values(count);
    dm.translationDict(handle, pointers.data(), bufferSize, values.data(), count);
}

void ReadComponent(DeviceManagerSim& dm, int32_t handle)
{
    char* name = nullptr;
    if (dm.componentString(handle, qvPELLIX::ruvidir::kStringName, &name, CopyText, 0, 0) == 0)
        delete[] name;
    uint32_t flags = 0;
    if (dm.componentType(handle, &flags) == 0 && (flags & DeviceTree::kProperty))
        ReadProperty(dm, handle);
}

// The device-manager calls of a device refresh: every device, its serial number, its
// interface dictionary and its user data.
void DriveDeviceManager()
{
    DeviceManagerSim dm;
    int32_t deviceList = -1;
    if (dm.init(&deviceList) != 0)
        return;
    dm.rescanDevices();
    uint32_t counter = 0;
    dm.changedCounter(deviceList, &counter);
    uint32_t count = 0;
    dm.deviceCount(&count);
    for (uint32_t index = 0; index < std::min(count, kMaxDevices); ++index) {
        int32_t device = -1;
        dm.findDevice(&device, 1, "*", index, '*');
        ReadComponent(dm, device);
        for (const char* name : {"Serial", "InterfaceGUID", "UserData", "Entries", "State"}) {
            int32_t found = -1;
            if (dm.findComponent(device, name, &found, qvPELLIX::ruvidir::kFindAnyComponent,
                                 qvPELLIX::ruvidir::kSearchAllLevels) == 0 && found != -1)
                ReadComponent(dm, found);
        }
        int32_t list = -1;
        dm.findComponent(device, "UserData", &list, qvPELLIX::ruvidir::kFindList, 0);
    }
    dm.release();
}

// What the loader accepted is written back whole, within a few times the size of its text
// (numbers such as 1e15 are written out in full, entries go on lines of their own), and
// read again unchanged.
void CheckRoundTrip(const ScratchSystem& scratch, size_t readSize)
{
    SimSystem first = SimSystem::OpenForChange();
    FUZZ_CHECK(first.ok());
    FUZZ_CHECK(first.save());
    const std::string written = scratch.read();
    FUZZ_CHECK(written.size() <= 6 * readSize + 64);
    FUZZ_CHECK(nlohmann::ordered_json::parse(written) == first.data());
    const SimSystem second = SimSystem::Open();
    FUZZ_CHECK(second.ok());
    FUZZ_CHECK(second.data() == first.data());
}

// Every fault the file names is injected with the number it gives; every quirk it names is
// switched on or off as it says.
void CheckNamedEntries(const SimSystem& system)
{
    const auto& document = system.data();
    if (const auto faults = document.find("faults"); faults != document.end()) {
        for (const auto& entry : faults->items()) {
            const auto fault = system.fault(entry.key());
            FUZZ_CHECK(fault.has_value() && entry.value() == nlohmann::ordered_json(*fault));
        }
    }
    if (const auto quirks = document.find("quirks"); quirks != document.end()) {
        for (const auto& entry : quirks->items())
            FUZZ_CHECK(system.quirk(entry.key()) == (entry.value().is_boolean() && entry.value().get<bool>()));
    }
}

int Depth(const nlohmann::ordered_json& value)
{
    int deepest = 0;
    if (value.is_structured()) {
        for (const auto& item : value)
            deepest = std::max(deepest, Depth(item));
    }
    return deepest + (value.is_structured() ? 1 : 0);
}

// Runs one file through the loader and the libraries; answers whether it was accepted.
bool Check(const ScratchSystem& scratch, const std::string& inf, const std::string& text)
{
    scratch.write(text);
    const SimSystem system = SimSystem::Open();
    if (!system.ok()) {
        FUZZ_CHECK(system.problem().find(scratch.path()) != std::string::npos);
        for (const int32_t result : DriveTransportLayer(inf))
            FUZZ_CHECK(result == GC_ERR_IO);
        DriveDeviceManager();
        FUZZ_CHECK(scratch.read() == text);
        return false;
    }
    CheckNamedEntries(system);
    CheckRoundTrip(scratch, text.size());
    // Discovery sends requests through the machine's interfaces: not for arbitrary files.
    // Listing the interfaces as adapters only asks the kernel.
    if (!HostConfig::From(system.data()).discovers())
        DriveDeviceManager();
    DriveTransportLayer(inf);
    FUZZ_CHECK(SimSystem::Open().ok());
    return true;
}

// The host word reads and writes the file with the libraries' code: it refuses what they
// refuse and leaves it as it was, and leaves a file they accept accepted, in host mode.
void CheckHostWord(const ScratchSystem& scratch, const std::string& text, bool accepted)
{
    scratch.write(text);
    const auto result = HostSystemFile::Take(scratch.path(), {"lo"});
    FUZZ_CHECK((result.outcome == HostSystemFile::Outcome::Failed) == !accepted);
    FUZZ_CHECK(Utf8Text::Escaped(result.text) == result.text);
    if (!accepted || result.outcome == HostSystemFile::Outcome::AlreadyHost) {
        FUZZ_CHECK(scratch.read() == text);
        return;
    }
    const SimSystem after = SimSystem::Open();
    FUZZ_CHECK(after.ok() && HostConfig::From(after.data()).discoverEveryUpInterface);
}

// The input as a member nested so that the document is one level less deep than accepted,
// as deep as accepted, or one level deeper; checks that exactly the first two are accepted.
void CheckNested(const ScratchSystem& scratch, const std::string& inf, const std::string& text)
{
    if (text.find('\0') != std::string::npos || !nlohmann::ordered_json::accept(text))
        return;
    const int depth = Depth(nlohmann::ordered_json::parse(text));
    const int levels = SystemDocument::kMaxDepth - 1 + static_cast<int>(text.size() % 3);  // 63, 64 or 65
    const int arrays = levels - 1 - depth;
    if (arrays < 0)
        return;
    const std::string nested = "{\"nested\": " + std::string(static_cast<size_t>(arrays), '[') + text +
                               std::string(static_cast<size_t>(arrays), ']') + "}";
    FUZZ_CHECK(Check(scratch, inf, nested) == (levels <= SystemDocument::kMaxDepth));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchSystem scratch;
    static const std::string inf = scratch.makeFile("qvgigecapture.inf");

    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckHostWord(scratch, text, Check(scratch, inf, text));
    CheckNested(scratch, inf, text);
    return 0;
}
