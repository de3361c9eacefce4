#pragma once

#include <cstddef>
#include <cstdint>

// The calling contract of the transport-layer library "qvGenTLProducer.cti": the GenTL
// error function and the extra exports that install, remove and bind the capture filter
// driver. The program resolves these by name at run time; the stand-in library defines
// them with exactly these types.
namespace TransportLayerApi {

using GCGetLastError = int32_t (*)(int32_t* code, char* text, size_t* size);
using InstallDriver = int32_t (*)(const char* mainInf, const char* const* otherInfs, uint64_t otherCount,
                                  uint64_t reserved1, uint64_t reserved2);
using RemoveDriver = int32_t (*)(const char* driverName, uint64_t reserved1, uint64_t reserved2);
using IsDriverInstalled = int32_t (*)(const char* driverName, uint8_t* installed, uint64_t reserved1,
                                      uint64_t reserved2);
using CreateBindingList = int32_t (*)(const char* driverName, uint64_t* count, uint64_t reserved1,
                                      uint64_t reserved2);
using DeleteBindingList = int32_t (*)(uint64_t reserved1, uint64_t reserved2);
using QueryBindingInfo = int32_t (*)(uint64_t binding, int32_t infoId, void* reserved, void* buffer,
                                     size_t* size);
using ConfigureBindingPath = int32_t (*)(uint64_t binding, int32_t infoId, const void* value, size_t size);

// Binding info ids.
constexpr int32_t BINDING_INFO_ADAPTER_NAME = 0;
constexpr int32_t BINDING_INFO_ENABLED = 2;
constexpr int32_t BINDING_INFO_ADAPTER_GUID = 3;
// The name of this machine's network interface that the binding serves, as the kernel has
// it (any bytes but NUL); an empty text for an adapter that is no interface of this
// machine (a simulated one), whatever its name.
constexpr int32_t BINDING_INFO_HOST_INTERFACE = 4;

// Result codes of the GenTL standard used by the library.
constexpr int32_t GC_ERR_SUCCESS = 0;
constexpr int32_t GC_ERR_ERROR = -1001;
constexpr int32_t GC_ERR_NOT_INITIALIZED = -1002;
constexpr int32_t GC_ERR_RESOURCE_IN_USE = -1004;
constexpr int32_t GC_ERR_INVALID_ID = -1007;
constexpr int32_t GC_ERR_INVALID_PARAMETER = -1009;
constexpr int32_t GC_ERR_IO = -1010;
constexpr int32_t GC_ERR_NOT_AVAILABLE = -1014;
constexpr int32_t GC_ERR_BUFFER_TOO_SMALL = -1016;
constexpr int32_t GC_ERR_INVALID_INDEX = -1017;

}  // namespace TransportLayerApi
