#include "tests/fuzz/ScriptedDeviceManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using qvPELLIX::ruvidir::ComponentHandle;
using qvPELLIX::ruvidir::TextAllocator;

namespace {

ScriptedDeviceManager* current = nullptr;

const size_t kMaxText = 96;

}  // namespace

ScriptedDeviceManager::ScriptedDeviceManager(FuzzInput& input) : input_(input)
{
    current = this;
}

ScriptedDeviceManager::~ScriptedDeviceManager()
{
    current = nullptr;
}

ScriptedDeviceManager& ScriptedDeviceManager::Current()
{
    if (!current)
        unexpected("a library function outside a fuzz input");
    return *current;
}

void ScriptedDeviceManager::unexpected(const char* function)
{
    std::fprintf(stderr, "unexpected call: %s\n", function);
    std::abort();
}

int32_t ScriptedDeviceManager::record(const char* function, int32_t result, uint32_t flags)
{
    calls_.push_back({function, result, flags});
    return result;
}

// Success most often (and always once the input is used up), else "buffer too small", a
// code of the library's table, or any number at all.
int32_t ScriptedDeviceManager::code()
{
    switch (input_.pick(6)) {
    case 3:
        return qvPELLIX::ruvidir::kInputBufferTooSmall;
    case 4:
        return input_.flag() ? -2000 - static_cast<int32_t>(input_.pick(39)) : -2100 - static_cast<int32_t>(input_.pick(43));
    case 5:
        return input_.int32();
    default:
        return 0;
    }
}

// The size a library asks for after refusing a buffer of `offered` bytes: a little more,
// much more, no more, less, or anything.
uint64_t ScriptedDeviceManager::sizeAfter(uint64_t offered)
{
    switch (input_.pick(5)) {
    case 1:
        return offered + 1 + input_.byte();
    case 2:
        return offered * (2 + input_.pick(4000));
    case 3:
        return offered - input_.pick(offered);
    case 4:
        return input_.uint64();
    default:
        return offered;
    }
}

int32_t ScriptedDeviceManager::validateHandle()
{
    return record("DMR_ValidateHandle", code());
}

int32_t ScriptedDeviceManager::componentType(uint32_t* flags)
{
    const int32_t result = code();
    if (input_.flag()) {
        const uint32_t choices[] = {qvPELLIX::ruvidir::kComponentIsProperty, qvPELLIX::ruvidir::kComponentIsList, 0,
                                    static_cast<uint32_t>(input_.int32())};
        *flags = choices[input_.pick(4)];
    }
    return record("DMR_GetComponentType", result, *flags);
}

// The size handed to the allocator may cut the name short or claim more than the text; the
// text itself always ends in a NUL.
int32_t ScriptedDeviceManager::componentString(char** text, TextAllocator allocator)
{
    const int32_t result = code();
    if (input_.flag()) {
        const std::string name = input_.text(kMaxText);
        const size_t sizes[] = {name.size() + 1, input_.pick(name.size() + 1), name.size() + 1 + input_.byte(),
                                std::numeric_limits<size_t>::max()};
        *text = allocator(name.c_str(), sizes[input_.pick(4)]);
    }
    return record("DMR_GetComponentString", result);
}

// A text is written into the buffer offered, cut at its size, with or without its NUL.
int32_t ScriptedDeviceManager::readPropertyString(char* buffer, uint64_t* size)
{
    const int32_t result = code();
    if (result == qvPELLIX::ruvidir::kInputBufferTooSmall) {
        *size = sizeAfter(*size);
    } else if (input_.flag()) {
        std::string value = input_.text(kMaxText);
        if (input_.flag())
            value += '\0';
        std::memcpy(buffer, value.data(), std::min<uint64_t>(value.size(), *size));
    }
    return record("DMR_ReadPropertyString", result);
}

// The linked library. Raising a failure may validate a handle, ask for its type, its name
// and a limit of its value, and nothing else.
int32_t DMR_ValidateHandle(ComponentHandle, int32_t)
{
    return ScriptedDeviceManager::Current().validateHandle();
}

int32_t DMR_GetComponentType(ComponentHandle, uint32_t* flags)
{
    return ScriptedDeviceManager::Current().componentType(flags);
}

int32_t DMR_GetComponentString(ComponentHandle, int32_t, char** text, TextAllocator allocator, int32_t, int32_t)
{
    return ScriptedDeviceManager::Current().componentString(text, allocator);
}

int32_t DMR_ReadPropertyString(ComponentHandle, char* buffer, uint64_t* size, const char*, int32_t)
{
    return ScriptedDeviceManager::Current().readPropertyString(buffer, size);
}

int32_t DMR_Init(ComponentHandle*)
{
    ScriptedDeviceManager::unexpected(__func__);
}

int32_t DMR_Release(void)
{
    ScriptedDeviceManager::unexpected(__func__);
}

int32_t DMR_FindDevice(ComponentHandle*, int32_t, const char*, uint32_t, char)
{
    ScriptedDeviceManager::unexpected(__func__);
}

int32_t DMR_DeviceCount(uint32_t*)
{
    ScriptedDeviceManager::unexpected(__func__);
}

int32_t DMR_RescanDevices(int32_t, int32_t)
{
    ScriptedDeviceManager::unexpected(__func__);
}

int32_t DMR_GetChangedCounter(ComponentHandle, uint32_t*)
{
    ScriptedDeviceManager::unexpected(__func__);
}

int32_t DMR_GetTranslationDict(ComponentHandle, char**, size_t, int32_t*, uint32_t)
{
    ScriptedDeviceManager::unexpected(__func__);
}

int32_t DMR_GetTranslationDictSize(ComponentHandle, uint32_t*)
{
    ScriptedDeviceManager::unexpected(__func__);
}

int32_t DMR_FindComponent(ComponentHandle, const char*, ComponentHandle*, int32_t, int32_t)
{
    ScriptedDeviceManager::unexpected(__func__);
}
