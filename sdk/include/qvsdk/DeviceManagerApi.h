#pragma once

#include <cstddef>
#include <cstdint>

// The calling contract of the device-manager library "qvDeviceManager". The program links
// against it at start; on Windows the functions are bound by ordinal (see
// qvDeviceManager.def, which must agree with kDeviceManagerExports below). This header only
// declares them: the client library does not link the device-manager library itself, so
// that a test can link its own stand-in in its place.

#if defined(_WIN32)
#define QV_DMR_API
#else
#define QV_DMR_API __attribute__((visibility("default")))
#endif

namespace qvPELLIX::ruvidir {

// A component of the library: a device list, a device, a list or a property. -1 is none.
using ComponentHandle = int32_t;
constexpr ComponentHandle kNoComponent = -1;

// The allocator handed to DMR_GetComponentString: called with the text and a size, it
// returns a new[] array that the caller frees.
using TextAllocator = char* (*)(const char* text, size_t size);

// Type flags of DMR_GetComponentType.
constexpr uint32_t kComponentIsProperty = 0x10000;
constexpr uint32_t kComponentIsList = 0x20000;

// Modes of DMR_ValidateHandle: 1 when a bad handle is an error, 2 for a plain test.
constexpr int32_t kValidateForUse = 1;
constexpr int32_t kValidateForTest = 2;

// Search modes and depths of DMR_FindComponent.
constexpr int32_t kFindAnyComponent = 0;
constexpr int32_t kFindList = 12;
constexpr int32_t kSearchAllLevels = 0x7fffffff;

// Kinds of DMR_GetComponentString.
constexpr int32_t kStringName = 0;
constexpr int32_t kStringValue = 3;

// Value indices of DMR_ReadPropertyString besides 0, 1, ...
constexpr int32_t kValueMaximum = -1;
constexpr int32_t kValueMinimum = -2;

// The answer "the buffer offered is too small" of the functions that fill buffers.
constexpr int32_t kInputBufferTooSmall = -2031;
// The code raised for a component used as a property that is none.
constexpr int32_t kNotAProperty = -2001;

struct DeviceManagerExport {
    int ordinal;
    const char* name;
};

// The thirteen functions the program uses, with the ordinals they are bound by on Windows.
constexpr DeviceManagerExport kDeviceManagerExports[] = {
    {1, "DMR_Init"},
    {2, "DMR_Release"},
    {6, "DMR_FindDevice"},
    {7, "DMR_DeviceCount"},
    {9, "DMR_RescanDevices"},
    {100, "DMR_ValidateHandle"},
    {101, "DMR_GetChangedCounter"},
    {106, "DMR_GetComponentType"},
    {121, "DMR_GetTranslationDict"},
    {130, "DMR_GetTranslationDictSize"},
    {135, "DMR_GetComponentString"},
    {136, "DMR_FindComponent"},
    {152, "DMR_ReadPropertyString"},
};

}  // namespace qvPELLIX::ruvidir

extern "C" {

QV_DMR_API int32_t DMR_Init(qvPELLIX::ruvidir::ComponentHandle* deviceList);
QV_DMR_API int32_t DMR_Release(void);
QV_DMR_API int32_t DMR_FindDevice(qvPELLIX::ruvidir::ComponentHandle* device, int32_t searchMode,
                                  const char* searchString, uint32_t index, char wildcard);
QV_DMR_API int32_t DMR_DeviceCount(uint32_t* count);
QV_DMR_API int32_t DMR_RescanDevices(int32_t reserved1, int32_t reserved2);
QV_DMR_API int32_t DMR_ValidateHandle(qvPELLIX::ruvidir::ComponentHandle handle, int32_t mode);
QV_DMR_API int32_t DMR_GetChangedCounter(qvPELLIX::ruvidir::ComponentHandle handle, uint32_t* counter);
QV_DMR_API int32_t DMR_GetComponentType(qvPELLIX::ruvidir::ComponentHandle handle, uint32_t* flags);
QV_DMR_API int32_t DMR_GetTranslationDict(qvPELLIX::ruvidir::ComponentHandle handle, char** texts, size_t bufferSize,
                                          int32_t* values, uint32_t count);
QV_DMR_API int32_t DMR_GetTranslationDictSize(qvPELLIX::ruvidir::ComponentHandle handle, uint32_t* count);
QV_DMR_API int32_t DMR_GetComponentString(qvPELLIX::ruvidir::ComponentHandle handle, int32_t kind, char** text,
                                          qvPELLIX::ruvidir::TextAllocator allocator, int32_t first, int32_t index);
QV_DMR_API int32_t DMR_FindComponent(qvPELLIX::ruvidir::ComponentHandle searchBase, const char* name,
                                     qvPELLIX::ruvidir::ComponentHandle* found, int32_t mode, int32_t depth);
QV_DMR_API int32_t DMR_ReadPropertyString(qvPELLIX::ruvidir::ComponentHandle handle, char* buffer, uint64_t* size,
                                          const char* format, int32_t index);

}  // extern "C"
