// Raising a failure of the device-manager library: any code, any handle, any extra text,
// raised from any origin, while the library answers the calls made to name the component
// (handle check, type, name, limit) in any way it likes. Every raise must end in exactly one
// exception of the family, whose class fits its code and which names a failure that really
// happened: the one asked for, or one the library answered while the message was gathered.
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/ScriptedDeviceManager.h"

#include "ruvidir/ErrorCodeTable.h"
#include "ruvidir/ExceptionThrower.h"
#include "ruvidir/PellixRuvidirException.h"

#include <climits>
#include <cstdint>
#include <string>
#include <typeinfo>

namespace {

using namespace qvPELLIX::ruvidir;
using Call = ScriptedDeviceManager::Call;

const RaiseOrigin kOrigins[] = {
    origins::kCompGetStringParam, origins::kValidateHandle, origins::kChangedCounter, origins::kComponentType,
    origins::kBindSearchBase,     origins::kFindComponent,  origins::kPropertyCheck,  origins::kDictSize,
    origins::kReadS,              origins::kGetTranslationDict, origins::kDeviceManagerInit,
    origins::kUpdateDeviceList,
};

// Each gathering step runs at most once per nesting level, and each nested raise rules out
// one more step; anything beyond this is a raise that does not end.
const size_t kMaxCallsPerFunction = 5;

struct Request {
    std::string originName;
    int line;
    int32_t code;
    ComponentHandle handle;
    std::string extra;
};

int32_t PickCode(FuzzInput& input)
{
    const int32_t edges[] = {0, 1, -1, INT32_MIN, INT32_MAX, -1999, -2011, -2039, -2099, -2143};
    switch (input.pick(4)) {
    case 0:
        return -2000 - static_cast<int32_t>(input.pick(39));
    case 1:
        return -2100 - static_cast<int32_t>(input.pick(43));
    case 2:
        return edges[input.pick(sizeof edges / sizeof edges[0])];
    default:
        return input.int32();
    }
}

Request PickRequest(FuzzInput& input)
{
    Request request;
    const size_t origin = input.pick(sizeof kOrigins / sizeof kOrigins[0] + 1);
    const bool known = origin < sizeof kOrigins / sizeof kOrigins[0];
    // The name is a C string: a NUL ends it.
    request.originName = known ? kOrigins[origin].name : input.text(64).c_str();
    request.line = known ? kOrigins[origin].line : input.int32();
    request.code = PickCode(input);
    const ComponentHandle handles[] = {kNoComponent, 0, 1, static_cast<ComponentHandle>(input.int32())};
    request.handle = handles[input.pick(4)];
    request.extra = input.text(128);
    return request;
}

std::string OriginText(const std::string& name, int line)
{
    return name + " (line: " + std::to_string(line) + ")";
}

bool Answered(const std::vector<Call>& calls, const char* function, int32_t code)
{
    for (const Call& call : calls) {
        if (call.function == function && call.result == code)
            return true;
    }
    return false;
}

// Whether the library failed any call made while the message was gathered.
bool AnyFailed(const std::vector<Call>& calls)
{
    for (const Call& call : calls) {
        const bool notAProperty = call.function == "DMR_GetComponentType" && !(call.flags & kComponentIsProperty);
        if (call.result != 0 || notAProperty)
            return true;
    }
    return false;
}

// A nested raise names the step that failed, with the code the library gave it.
bool NamesAFailedStep(const std::vector<Call>& calls, const std::string& origin, int32_t code)
{
    const auto is = [&origin](const RaiseOrigin& o) { return origin == OriginText(o.name, o.line); };
    if (is(origins::kValidateHandle))
        return Answered(calls, "DMR_ValidateHandle", code);
    if (is(origins::kComponentType))
        return Answered(calls, "DMR_GetComponentType", code);
    if (is(origins::kPropertyCheck))
        return code == kNotAProperty;
    if (is(origins::kCompGetStringParam))
        return Answered(calls, "DMR_GetComponentString", code);
    if (is(origins::kReadS))
        return code == kInputBufferTooSmall || Answered(calls, "DMR_ReadPropertyString", code);
    return false;
}

void CheckBounded(const std::vector<Call>& calls)
{
    for (const char* function : {"DMR_ValidateHandle", "DMR_GetComponentType", "DMR_GetComponentString"}) {
        size_t count = 0;
        for (const Call& call : calls)
            count += call.function == function;
        FUZZ_CHECK(count <= kMaxCallsPerFunction);
    }
}

void CheckRaised(const PellixRuvidirException& e, const Request& request, const std::vector<Call>& calls)
{
    FUZZ_CHECK(typeid(e) == *ErrorCodeTable::find(e.errorCode()).type);
    const bool asked = e.errorOrigin() == OriginText(request.originName, request.line) && e.errorCode() == request.code;
    FUZZ_CHECK(asked || NamesAFailedStep(calls, e.errorOrigin(), e.errorCode()));
    if (!AnyFailed(calls))
        FUZZ_CHECK(asked);
    CheckBounded(calls);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const Request request = PickRequest(input);
    ScriptedDeviceManager library(input);
    try {
        ExceptionThrower::throwForError(request.originName.c_str(), request.line, request.code, request.handle,
                                        request.extra);
    } catch (const PellixRuvidirException& e) {
        CheckRaised(e, request, library.calls());
        return 0;
    } catch (...) {
        FUZZ_CHECK(!"an exception outside the family escaped");
    }
    return 0;
}
