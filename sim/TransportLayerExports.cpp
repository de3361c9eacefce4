// The exported C functions of the stand-in transport-layer library: each traces its call
// and hands it to TransportLayerSim.
#include "sim/SimTrace.h"
#include "sim/TransportLayerSim.h"

#include "qvsdk/TransportLayerApi.h"

// extern "C" keeps each exported name unmangled and default visibility keeps it in the shared
// object's dynamic symbol table, so the program can resolve it by its plain name whatever
// visibility the rest of the build uses.
#define QVSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Every export goes through the one process-wide instance, which is where the binding list and the
// last error live between calls.
TransportLayerSim& Sim() { return TransportLayerSim::Instance(); }

// An output text buffer as the trace shows it: its text when the call filled it, bounded
// by the size the caller offered; only the pointer when the call left it alone.
std::string BufferArg(int32_t result, const char* buffer, size_t offered)
{
    // Only a successful call wrote the buffer, so only then is its text read, and never past the
    // offered size; a buffer-too-small answer, for example, shows just "ptr" or "null".
    return result == 0 && buffer ? SimTrace::Format(SimTrace::Text{buffer, offered})
                                 : SimTrace::Format(SimTrace::Pointer{buffer});
}

}  // namespace

QVSIM_EXPORT int32_t GCGetLastError(int32_t* code, char* text, size_t* size)
{
    // The size is read before the call because the call overwrites it with the size needed; the
    // offered size is what bounds reading the buffer in the trace.
    const size_t offered = size ? *size : 0;
    const int32_t result = Sim().lastError(code, text, size);
    // Traced after the call, so each Out argument shows the value the call left behind.
    SimTrace::Call("GCGetLastError", result, SimTrace::Out<int32_t>{code}, SimTrace::Raw{BufferArg(result, text, offered)},
                   SimTrace::Out<size_t>{size});
    return result;
}

QVSIM_EXPORT int32_t TLIQV_InstallDriver(const char* mainInf, const char* const* otherInfs, uint64_t otherCount,
                                         uint64_t reserved1, uint64_t reserved2)
{
    const int32_t result = Sim().installDriver(mainInf, otherInfs, otherCount);
    // otherCount appears twice: once bounding the listed texts and once as the argument itself.
    SimTrace::Call("TLIQV_InstallDriver", result, SimTrace::Text{mainInf}, SimTrace::TextArray{otherInfs, otherCount},
                   otherCount, reserved1, reserved2);
    return result;
}

QVSIM_EXPORT int32_t TLIQV_RemoveDriver(const char* driverName, uint64_t reserved1, uint64_t reserved2)
{
    const int32_t result = Sim().removeDriver(driverName);
    SimTrace::Call("TLIQV_RemoveDriver", result, SimTrace::Text{driverName}, reserved1, reserved2);
    return result;
}

QVSIM_EXPORT int32_t TLIQV_IsDriverInstalled(const char* driverName, uint8_t* installed, uint64_t reserved1,
                                             uint64_t reserved2)
{
    const int32_t result = Sim().isDriverInstalled(driverName, installed);
    SimTrace::Call("TLIQV_IsDriverInstalled", result, SimTrace::Text{driverName}, SimTrace::Out<uint8_t>{installed},
                   reserved1, reserved2);
    return result;
}

QVSIM_EXPORT int32_t TLIQV_CreateBindingList(const char* driverName, uint64_t* count, uint64_t reserved1,
                                             uint64_t reserved2)
{
    const int32_t result = Sim().createBindingList(driverName, count);
    SimTrace::Call("TLIQV_CreateBindingList", result, SimTrace::Text{driverName}, SimTrace::Out<uint64_t>{count},
                   reserved1, reserved2);
    return result;
}

QVSIM_EXPORT int32_t TLIQV_DeleteBindingList(uint64_t reserved1, uint64_t reserved2)
{
    const int32_t result = Sim().deleteBindingList();
    SimTrace::Call("TLIQV_DeleteBindingList", result, reserved1, reserved2);
    return result;
}

QVSIM_EXPORT int32_t TLIQV_QueryBindingInfo(uint64_t binding, int32_t infoId, void* reserved, void* buffer,
                                            size_t* size)
{
    const size_t offered = size ? *size : 0;
    const int32_t result = Sim().queryBindingInfo(binding, infoId, buffer, size);
    // With the trace off, the byte or text in the buffer is never looked at.
    if (!SimTrace::Enabled())
        return result;
    const auto* bytes = static_cast<const char*>(buffer);
    // The enabled state is one byte, not text, so on success it is shown as a number such as 1;
    // queryBindingInfo writes that byte only when it answers success with a buffer.
    const bool filledByte = infoId == TransportLayerApi::BINDING_INFO_ENABLED && result == 0 && buffer;
    SimTrace::Call("TLIQV_QueryBindingInfo", result, binding, infoId, SimTrace::Pointer{reserved},
                   SimTrace::Raw{filledByte ? std::to_string(*static_cast<const uint8_t*>(buffer))
                                            : BufferArg(result, bytes, offered)},
                   SimTrace::Out<size_t>{size});
    return result;
}

QVSIM_EXPORT int32_t TLIQV_ConfigureBindingPath(uint64_t binding, int32_t infoId, const void* value, size_t size)
{
    const int32_t result = Sim().configureBindingPath(binding, infoId, value, size);
    // The value shows as its first byte as a number, or null when none was given, with the size
    // beside it.
    SimTrace::Call("TLIQV_ConfigureBindingPath", result, binding, infoId,
                   SimTrace::Out<uint8_t>{static_cast<const uint8_t*>(value)}, size);
    return result;
}

// The exports must keep the types the program resolves them with.
static_assert(std::is_same_v<decltype(&GCGetLastError), TransportLayerApi::GCGetLastError>);
static_assert(std::is_same_v<decltype(&TLIQV_InstallDriver), TransportLayerApi::InstallDriver>);
static_assert(std::is_same_v<decltype(&TLIQV_RemoveDriver), TransportLayerApi::RemoveDriver>);
static_assert(std::is_same_v<decltype(&TLIQV_IsDriverInstalled), TransportLayerApi::IsDriverInstalled>);
static_assert(std::is_same_v<decltype(&TLIQV_CreateBindingList), TransportLayerApi::CreateBindingList>);
static_assert(std::is_same_v<decltype(&TLIQV_DeleteBindingList), TransportLayerApi::DeleteBindingList>);
static_assert(std::is_same_v<decltype(&TLIQV_QueryBindingInfo), TransportLayerApi::QueryBindingInfo>);
static_assert(std::is_same_v<decltype(&TLIQV_ConfigureBindingPath), TransportLayerApi::ConfigureBindingPath>);
