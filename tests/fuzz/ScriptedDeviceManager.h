#pragma once

#include "tests/fuzz/FuzzInput.h"

#include "qvsdk/DeviceManagerApi.h"

#include <cstdint>
#include <string>
#include <vector>

// A device-manager library whose every answer is read from a fuzz input: result codes,
// handle checks, type flags, component names handed to the caller's allocator, property
// texts with or without their NUL, and sizes asked for after "buffer too small". It keeps
// to the calling contract (it writes no further than the caller's buffer and hands the
// allocator a terminated text), so that every fault it brings out is the client's.
//
// While one exists, the linked library functions answer through it; a call of any function
// the client is not meant to make while raising a failure stops the run.
class ScriptedDeviceManager {
public:
    struct Call {
        std::string function;
        int32_t result;
        uint32_t flags;  // what DMR_GetComponentType wrote; 0 for other functions
    };

    explicit ScriptedDeviceManager(FuzzInput& input);
    ~ScriptedDeviceManager();
    ScriptedDeviceManager(const ScriptedDeviceManager&) = delete;
    ScriptedDeviceManager& operator=(const ScriptedDeviceManager&) = delete;

    static ScriptedDeviceManager& Current();

    const std::vector<Call>& calls() const { return calls_; }

    int32_t validateHandle();
    int32_t componentType(uint32_t* flags);
    int32_t componentString(char** text, qvPELLIX::ruvidir::TextAllocator allocator);
    int32_t readPropertyString(char* buffer, uint64_t* size);
    [[noreturn]] static void unexpected(const char* function);

private:
    int32_t code();
    uint64_t sizeAfter(uint64_t offered);
    int32_t record(const char* function, int32_t result, uint32_t flags = 0);

    FuzzInput& input_;
    std::vector<Call> calls_;
};
