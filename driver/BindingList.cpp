/*
 * Wraps the transport library's binding-list calls for the capture filter. Rebuild deletes and
 * recreates the library's list and answers its count; bindings are then addressed by index. Query
 * does the two-call read (size, then text) that QueryString and HostInterface share. IsEnabled and
 * Configure read and write the one-byte enabled flag. Failures go to the error sink as one line
 * each, except in HostInterface, and each method still answers what it has.
 */
#include "driver/BindingList.h"

#include "product/ProductInfo.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace TransportLayerApi;

BindingList::BindingList(const TransportLayer& library, ErrorSink reportError)
    : library_(library), reportError_(std::move(reportError))
{
}

uint64_t BindingList::Rebuild() const
{
    // The delete's result is ignored, and the create follows either way.
    library_.deleteBindingList(0, 0);
    uint64_t count = 0;
    // count stays 0 when the library does not write it.
    const int32_t result = library_.createBindingList(ProductInfo::kDriverName, &count, 0, 0);
    if (result != 0)
        reportError_(wxString::Format("Error calling 'TLIQV_CreateBindingList': %d.\n", result));
    return count;
}

BindingList::Text BindingList::Query(uint64_t binding, int32_t infoId) const
{
    size_t size = 0;
    const int32_t sizeResult = library_.queryBindingInfo(binding, infoId, nullptr, nullptr, &size);
    // The cap keeps a size claimed by the library from forcing a huge allocation. For example, a
    // claim of 40 bytes gives 40, and a claim of 1 GiB gives 1 MiB. A claim of 0 leaves the vector
    // empty.
    std::vector<char> text(std::min(size, TransportLayer::kMaxTextSize));
    // The second call is told the buffer's real capacity, which is smaller than the first answer
    // when the cap applied.
    size = text.size();
    // The two results are or-ed, so only zero versus nonzero is meaningful: results 1 and 2 give
    // 3.
    const int32_t textResult = library_.queryBindingInfo(binding, infoId, nullptr, text.data(), &size);
    // The text ends at its first NUL, or at the buffer's end when the library wrote none.
    return {text.empty() ? std::string() : std::string(text.data(), strnlen(text.data(), text.size())),
            sizeResult | textResult};
}

wxString BindingList::QueryString(uint64_t binding, int32_t infoId) const
{
    const Text text = Query(binding, infoId);
    if (text.result != 0) {
        reportError_(wxString::Format("Failed to query binding info %d on binding %d(result: %d).\n", infoId,
                                      static_cast<int>(binding), text.result));
    }
    return wxString::FromUTF8(text.bytes);
}

std::string BindingList::HostInterface(uint64_t binding) const
{
    const Text text = Query(binding, BINDING_INFO_HOST_INTERFACE);
    // A failed query is not reported here; it only yields an empty name.
    return text.result == 0 ? text.bytes : std::string();
}

bool BindingList::IsEnabled(uint64_t binding) const
{
    uint8_t enabled = 0;
    // One byte, matching the flag's size. enabled stays 0 when the call fails, so a failed query
    // reads as disabled.
    size_t size = 1;
    const int32_t result = library_.queryBindingInfo(binding, BINDING_INFO_ENABLED, nullptr, &enabled, &size);
    if (result != 0) {
        reportError_(wxString::Format("Error calling 'TLIQV_QueryBindingInfo': %d(%s).\n", result,
                                      wxString::FromUTF8(library_.ErrorText())));
    }
    return enabled != 0;
}

void BindingList::Configure(uint64_t binding, bool enable) const
{
    // Sent as the same single byte, 0 or 1, that IsEnabled reads back.
    const uint8_t value = enable ? 1 : 0;
    const int32_t result = library_.configureBindingPath(binding, BINDING_INFO_ENABLED, &value, sizeof value);
    if (result != 0) {
        reportError_(wxString::Format("Error calling 'TLIQV_ConfigureBindingPath': %d(%s).\n", result,
                                      wxString::FromUTF8(library_.ErrorText())));
    }
}
