/*
 * Turns trace lines into prepared closures that repeat each library call with its traced
 * arguments. The constructor loads the transport-layer library, parses each line and asks Prepare
 * for a closure chosen by function name. Device-manager functions are called directly;
 * transport-layer functions are called through pointers taken from library_. Arguments are parsed
 * and buffers allocated once, held through shared_ptr so the copyable closures share them. Run
 * calls every step in order and counts the answers that differ from the trace, while Profile times
 * each step on its own and sums the times by function name.
 */
#include "bench/TraceReplayer.h"

#include "bench/Measure.h"
#include "bench/TraceCall.h"

#include "qvsdk/DeviceManagerApi.h"
#include "ruvidir/DuplicateText.h"

#include <memory>
#include <optional>
#include <stdexcept>

using qvPELLIX::ruvidir::ComponentHandle;

namespace {

using Call = std::function<int32_t()>;

int32_t Int32(const TraceCall& c, size_t index)
{
    return static_cast<int32_t>(c.Integer(index));
}

// A text argument that may be null.
std::shared_ptr<const std::optional<std::string>> TextArgument(const TraceCall& c, size_t index)
{
    // Shared ownership keeps one string alive for the closure's lifetime, so every call can be
    // handed the same c_str. A traced "null" becomes nullopt, which Pointer turns into nullptr.
    return std::make_shared<const std::optional<std::string>>(c.IsNull(index) ? std::nullopt
                                                                               : std::optional(c.Text(index)));
}

const char* Pointer(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

// An output argument: the trace shows its value after the call, or null when none was
// passed.
template <class T>
T* Out(bool wanted, T& value)
{
    // The output value itself is thrown away; only the returned result is compared.
    return wanted ? &value : nullptr;
}

// A caller's buffer of the size it offered: a successful call leaves the size it needed,
// which is what the caller offered; after a failure an empty buffer answers the same.
std::shared_ptr<std::vector<char>> Buffer(const TraceCall& c, size_t bufferIndex, size_t sizeIndex)
{
    if (c.IsNull(bufferIndex))
        return nullptr;
    // For example, a 64-byte offer with result 0 gives a 64-byte buffer. The same line with a
    // nonzero result gives an empty buffer, and a null buffer argument gives nullptr.
    const size_t offered = c.result() == 0 && !c.IsNull(sizeIndex) ? static_cast<size_t>(c.Integer(sizeIndex)) : 0;
    return std::make_shared<std::vector<char>>(offered);
}

Call RescanDevices(const TraceCall& c)
{
    return [a = Int32(c, 0), b = Int32(c, 1)] { return DMR_RescanDevices(a, b); };
}

Call ValidateHandle(const TraceCall& c)
{
    return [handle = Int32(c, 0), mode = Int32(c, 1)] { return DMR_ValidateHandle(handle, mode); };
}

Call GetChangedCounter(const TraceCall& c)
{
    return [handle = Int32(c, 0), wanted = !c.IsNull(1)] {
        // The output is declared inside the closure, so every replay starts from zero.
        uint32_t counter = 0;
        return DMR_GetChangedCounter(handle, Out(wanted, counter));
    };
}

Call DeviceCount(const TraceCall& c)
{
    return [wanted = !c.IsNull(0)] {
        uint32_t count = 0;
        return DMR_DeviceCount(Out(wanted, count));
    };
}

Call FindDevice(const TraceCall& c)
{
    // Argument 4 must be a quoted character, or preparing the step throws.
    return [wanted = !c.IsNull(0), mode = Int32(c, 1), search = TextArgument(c, 2),
            index = static_cast<uint32_t>(c.Integer(3)), wildcard = c.Character(4)] {
        ComponentHandle device = qvPELLIX::ruvidir::kNoComponent;
        return DMR_FindDevice(Out(wanted, device), mode, Pointer(*search), index, wildcard);
    };
}

Call FindComponent(const TraceCall& c)
{
    return [base = Int32(c, 0), name = TextArgument(c, 1), wanted = !c.IsNull(2), mode = Int32(c, 3),
            depth = Int32(c, 4)] {
        ComponentHandle found = qvPELLIX::ruvidir::kNoComponent;
        return DMR_FindComponent(base, Pointer(*name), Out(wanted, found), mode, depth);
    };
}

Call GetComponentType(const TraceCall& c)
{
    return [handle = Int32(c, 0), wanted = !c.IsNull(1)] {
        uint32_t flags = 0;
        return DMR_GetComponentType(handle, Out(wanted, flags));
    };
}

Call GetTranslationDictSize(const TraceCall& c)
{
    return [handle = Int32(c, 0), wanted = !c.IsNull(1)] {
        uint32_t count = 0;
        return DMR_GetTranslationDictSize(handle, Out(wanted, count));
    };
}

// One text buffer of the traced size per entry, as the client offers them.
Call GetTranslationDict(const TraceCall& c)
{
    // Argument 2 is the size of each entry and argument 4 the entry count; argument 1 and argument
    // 3 are not read. For example, a size of 32 with 3 entries gives 96 contiguous bytes and
    // pointers at offsets 0, 32 and 64.
    const auto bufferSize = static_cast<size_t>(c.Integer(2));
    const auto count = static_cast<uint32_t>(c.Integer(4));
    auto storage = std::make_shared<std::vector<char>>(bufferSize * count);
    auto texts = std::make_shared<std::vector<char*>>();
    for (uint32_t i = 0; i < count; ++i)
        texts->push_back(storage->data() + i * bufferSize);
    auto values = std::make_shared<std::vector<int32_t>>(count);
    // storage is captured only to keep the memory that texts points into alive.
    return [handle = Int32(c, 0), storage, texts, bufferSize, values, count] {
        return DMR_GetTranslationDict(handle, texts->data(), bufferSize, values->data(), count);
    };
}

// The text comes back allocated by the allocator handed in, the client's own; the caller
// frees it, as the client does.
Call GetComponentString(const TraceCall& c)
{
    // Arguments 2 and 3 are not read: the replay always passes its own text pointer and the
    // duplicateText allocator.
    return [handle = Int32(c, 0), kind = Int32(c, 1), first = Int32(c, 4), index = Int32(c, 5)] {
        char* text = nullptr;
        const int32_t result =
            DMR_GetComponentString(handle, kind, &text, qvPELLIX::ruvidir::duplicateText, first, index);
        // Freeing the text inside the closure means repeated runs keep no text allocated.
        delete[] text;
        return result;
    };
}

Call DeleteBindingList(const TransportLayer& library, const TraceCall& c)
{
    // The function pointer is copied out of library_ when the step is prepared.
    return [f = library.deleteBindingList, a = c.Integer(0), b = c.Integer(1)] { return f(a, b); };
}

Call CreateBindingList(const TransportLayer& library, const TraceCall& c)
{
    return [f = library.createBindingList, name = TextArgument(c, 0), wanted = !c.IsNull(1), a = c.Integer(2),
            b = c.Integer(3)] {
        uint64_t count = 0;
        return f(Pointer(*name), Out(wanted, count), a, b);
    };
}

Call IsDriverInstalled(const TransportLayer& library, const TraceCall& c)
{
    return [f = library.isDriverInstalled, name = TextArgument(c, 0), wanted = !c.IsNull(1), a = c.Integer(2),
            b = c.Integer(3)] {
        uint8_t installed = 0;
        return f(Pointer(*name), Out(wanted, installed), a, b);
    };
}

Call QueryBindingInfo(const TransportLayer& library, const TraceCall& c)
{
    return [f = library.queryBindingInfo, binding = static_cast<uint64_t>(c.Integer(0)), id = Int32(c, 1),
            buffer = Buffer(c, 3, 4), wanted = !c.IsNull(4)] {
        // size is reset to the buffer's length before every call, because the call may overwrite
        // it.
        size_t size = buffer ? buffer->size() : 0;
        // The third argument is always passed as null, whatever the trace shows.
        return f(binding, id, nullptr, buffer ? buffer->data() : nullptr, Out(wanted, size));
    };
}

}  // namespace

TraceReplayer::TraceReplayer(const std::vector<std::string>& lines)
{
    // Load counts as failed when it returns non-empty text. Both steps must succeed before any
    // transport-layer pointer is copied into a step.
    if (!library_.Load().empty() || !library_.ResolveEntryPoints())
        throw std::runtime_error("the transport-layer library cannot be loaded");
    for (const auto& line : lines) {
        const TraceCall call(line);
        // A malformed line (from TraceCall) or an unknown function name (from Prepare) makes the
        // constructor throw at the first such line.
        steps_.push_back({call.name(), call.result(), Prepare(call)});
    }
}

TraceReplayer::Call TraceReplayer::Prepare(const TraceCall& c) const
{
    // The name tables are built once and shared by every replayer.
    static const std::map<std::string, std::function<Call(const TraceCall&)>> deviceManager = {
        {"DMR_RescanDevices", RescanDevices},
        {"DMR_ValidateHandle", ValidateHandle},
        {"DMR_GetChangedCounter", GetChangedCounter},
        {"DMR_DeviceCount", DeviceCount},
        {"DMR_FindDevice", FindDevice},
        {"DMR_FindComponent", FindComponent},
        {"DMR_GetComponentType", GetComponentType},
        {"DMR_GetTranslationDictSize", GetTranslationDictSize},
        {"DMR_GetTranslationDict", GetTranslationDict},
        {"DMR_GetComponentString", GetComponentString},
    };
    static const std::map<std::string, std::function<Call(const TransportLayer&, const TraceCall&)>> transportLayer = {
        {"TLIQV_DeleteBindingList", DeleteBindingList},
        {"TLIQV_CreateBindingList", CreateBindingList},
        {"TLIQV_IsDriverInstalled", IsDriverInstalled},
        {"TLIQV_QueryBindingInfo", QueryBindingInfo},
    };
    if (const auto found = deviceManager.find(c.name()); found != deviceManager.end())
        return found->second(c);
    // Names are looked up in the device-manager table first, then in the transport-layer table.
    if (const auto found = transportLayer.find(c.name()); found != transportLayer.end())
        return found->second(library_, c);
    throw std::invalid_argument("no replay for " + c.name());
}

size_t TraceReplayer::CallsOf(const std::string& prefix) const
{
    size_t count = 0;
    for (const auto& step : steps_)
        count += step.name.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

size_t TraceReplayer::Run() const
{
    size_t mismatches = 0;
    for (const auto& step : steps_)
        mismatches += step.call() != step.expected ? 1 : 0;
    return mismatches;
}

std::map<std::string, TraceReplayer::Cost> TraceReplayer::Profile() const
{
    std::map<std::string, Cost> costs;
    for (const auto& step : steps_) {
        Cost& cost = costs[step.name];
        ++cost.calls;
        // Results are ignored here, so a profile never reports mismatches.
        cost.seconds += Measure::Seconds([&step] { step.call(); });
    }
    return costs;
}
