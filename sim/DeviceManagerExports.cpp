// The exported C functions of the stand-in device-manager library: each hands its call to
// DeviceManagerSim and traces it.
#include "sim/DeviceManagerSim.h"
#include "sim/SimTrace.h"

#include "qvsdk/DeviceManagerApi.h"

#include <string>

using qvPELLIX::ruvidir::ComponentHandle;
using qvPELLIX::ruvidir::TextAllocator;

namespace {

// Every export goes through this one process-wide simulator, so the users, devices and faults set
// up by DMR_Init are the ones later calls see.
DeviceManagerSim& Sim() { return DeviceManagerSim::Instance(); }

// Output arrays as the trace shows them: their values when the call filled them, only the
// pointer when it did not.
SimTrace::Raw TextsArg(int32_t result, char* const* texts, uint32_t count)
{
    // Texts are printed only when the call succeeded and the array exists: translationDict writes
    // nothing unless every entry fits, so after a failure the caller's buffers hold none of its
    // text and only the pointer is shown.
    return {result == 0 && texts ? SimTrace::Format(SimTrace::TextArray{texts, count})
                                 : SimTrace::Format(SimTrace::Pointer{texts})};
}

// Same rule as for the texts: a failed call or a null array shows just the pointer, since the
// values were not written.
SimTrace::Raw ValuesArg(int32_t result, const int32_t* values, uint32_t count)
{
    if (result != 0 || !values)
        return {SimTrace::Format(SimTrace::Pointer{values})};
    // Builds a bracketed list, e.g. count 3 with values {0, 1, 5} gives "[0, 1, 5]"; count 0 gives
    // "[]".
    std::string list = "[";
    for (uint32_t i = 0; i < count; ++i)
        list += (i ? ", " : "") + std::to_string(values[i]);
    return {list + "]"};
}

}  // namespace

int32_t DMR_Init(ComponentHandle* deviceList)
{
    // The simulator runs before the trace, so each Out argument is printed as the call left it,
    // not as the caller passed it.
    const int32_t result = Sim().init(deviceList);
    SimTrace::Call("DMR_Init", result, SimTrace::Out<ComponentHandle>{deviceList});
    return result;
}

int32_t DMR_Release(void)
{
    const int32_t result = Sim().release();
    SimTrace::Call("DMR_Release", result);
    return result;
}

int32_t DMR_FindDevice(ComponentHandle* device, int32_t searchMode, const char* searchString, uint32_t index,
                       char wildcard)
{
    const int32_t result = Sim().findDevice(device, searchMode, searchString, index, wildcard);
    SimTrace::Call("DMR_FindDevice", result, SimTrace::Out<ComponentHandle>{device}, searchMode,
                   SimTrace::Text{searchString}, index, wildcard);
    return result;
}

int32_t DMR_DeviceCount(uint32_t* count)
{
    const int32_t result = Sim().deviceCount(count);
    SimTrace::Call("DMR_DeviceCount", result, SimTrace::Out<uint32_t>{count});
    return result;
}

int32_t DMR_RescanDevices(int32_t reserved1, int32_t reserved2)
{
    // The two reserved arguments reach only the trace; the simulator's rescan takes none.
    const int32_t result = Sim().rescanDevices();
    SimTrace::Call("DMR_RescanDevices", result, reserved1, reserved2);
    return result;
}

int32_t DMR_ValidateHandle(ComponentHandle handle, int32_t mode)
{
    const int32_t result = Sim().validateHandle(handle, mode);
    SimTrace::Call("DMR_ValidateHandle", result, handle, mode);
    return result;
}

int32_t DMR_GetChangedCounter(ComponentHandle handle, uint32_t* counter)
{
    const int32_t result = Sim().changedCounter(handle, counter);
    SimTrace::Call("DMR_GetChangedCounter", result, handle, SimTrace::Out<uint32_t>{counter});
    return result;
}

int32_t DMR_GetComponentType(ComponentHandle handle, uint32_t* flags)
{
    const int32_t result = Sim().componentType(handle, flags);
    SimTrace::Call("DMR_GetComponentType", result, handle, SimTrace::Out<uint32_t>{flags});
    return result;
}

int32_t DMR_GetTranslationDict(ComponentHandle handle, char** texts, size_t bufferSize, int32_t* values,
                               uint32_t count)
{
    const int32_t result = Sim().translationDict(handle, texts, bufferSize, values, count);
    // Checked here rather than left to Call, because TextsArg and ValuesArg build their strings
    // before Call is entered; with tracing off that work is skipped.
    if (SimTrace::Enabled()) {
        SimTrace::Call("DMR_GetTranslationDict", result, handle, TextsArg(result, texts, count), bufferSize,
                       ValuesArg(result, values, count), count);
    }
    return result;
}

int32_t DMR_GetTranslationDictSize(ComponentHandle handle, uint32_t* count)
{
    const int32_t result = Sim().translationDictSize(handle, count);
    SimTrace::Call("DMR_GetTranslationDictSize", result, handle, SimTrace::Out<uint32_t>{count});
    return result;
}

int32_t DMR_GetComponentString(ComponentHandle handle, int32_t kind, char** text, TextAllocator allocator,
                               int32_t first, int32_t index)
{
    const int32_t result = Sim().componentString(handle, kind, text, allocator, first, index);
    // Read after the call, so on success the trace shows the text the allocator's array received;
    // a null pointer-to-pointer is printed as "null" instead of being read.
    SimTrace::Call("DMR_GetComponentString", result, handle, kind,
                   SimTrace::Raw{text ? SimTrace::Format(SimTrace::Text{*text}) : "null"},
                   SimTrace::Pointer{reinterpret_cast<const void*>(allocator)}, first, index);
    return result;
}

int32_t DMR_FindComponent(ComponentHandle searchBase, const char* name, ComponentHandle* found, int32_t mode,
                          int32_t depth)
{
    const int32_t result = Sim().findComponent(searchBase, name, found, mode, depth);
    SimTrace::Call("DMR_FindComponent", result, searchBase, SimTrace::Text{name}, SimTrace::Out<ComponentHandle>{found},
                   mode, depth);
    return result;
}

int32_t DMR_ReadPropertyString(ComponentHandle handle, char* buffer, uint64_t* size, const char* format,
                               int32_t index)
{
    // Saved before the call because readPropertyString overwrites *size with the size needed; the
    // buffer is printed within the size offered. For example 16 offered for "Mono8" leaves *size
    // at 6 while the trace reads at most 16 bytes.
    const uint64_t offered = size ? *size : 0;
    const int32_t result = Sim().readPropertyString(handle, buffer, size, format, index);
    SimTrace::Call("DMR_ReadPropertyString", result, handle,
                   SimTrace::Raw{result == 0 && buffer ? SimTrace::Format(SimTrace::Text{buffer, offered})
                                                       : SimTrace::Format(SimTrace::Pointer{buffer})},
                   SimTrace::Out<uint64_t>{size}, SimTrace::Text{format}, index);
    return result;
}
