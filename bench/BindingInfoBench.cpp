/*
 * Times the transport-layer library's binding-name query on two synthetic systems of 8 adapters,
 * one with 1024 devices and one with 1, switching systems every measurement. Each measurement
 * makes its system current, builds the binding list, warms up, times 200 queries and deletes the
 * list.
 */
#include "bench/BindingInfoBench.h"

#include "bench/BenchSystem.h"
#include "bench/Measure.h"

#include "driver/TransportLayer.h"
#include "product/ProductInfo.h"

#include <wx/string.h>

#include <stdexcept>

using namespace TransportLayerApi;

namespace {

const int kAdapters = 8;
const int kCalls = 200;

// Seconds per call of the name query of each binding in turn, on `system`. The first calls
// after switching systems (the library noticing the other file) are not counted.
double SecondsPerCall(TransportLayer& library, const BenchSystem& system)
{
    system.MakeCurrent();
    uint64_t count = 0;
    // The list must hold exactly the 8 synthetic adapters, or some indices queried below would not
    // be bindings.
    if (library.createBindingList(ProductInfo::kDriverName, &count, 0, 0) != 0 || count != kAdapters)
        throw std::runtime_error("TLIQV_CreateBindingList failed in the benchmark");
    char name[256];
    const auto query = [&](int call) {
        // The size goes in by pointer and is reset to the whole buffer before every call.
        size_t size = sizeof name;
        // Binding indices cycle from 0 to 7, so 200 calls query each binding 25 times.
        if (library.queryBindingInfo(static_cast<uint64_t>(call % kAdapters), BINDING_INFO_ADAPTER_NAME, nullptr,
                                     name, &size) != 0)
            throw std::runtime_error("TLIQV_QueryBindingInfo failed in the benchmark");
    };
    for (int call = 0; call < kAdapters; ++call)
        query(call);
    const double seconds = Measure::Seconds([&] {
        for (int call = 0; call < kCalls; ++call)
            query(call);
    });
    library.deleteBindingList(0, 0);
    // For example, 200 calls in 4 ms give 20 microseconds per call.
    return seconds / kCalls;
}

}  // namespace

std::vector<std::string> BindingInfoBench::Run() const
{
    TransportLayer library;
    // Load answers an empty string on success, and the entry points must also resolve.
    if (!library.Load().empty() || !library.ResolveEntryPoints())
        throw std::runtime_error("cannot load the transport-layer library");
    const BenchSystem large(BenchSystem::Synthetic(kAdapters, 1024));
    const BenchSystem small(BenchSystem::Synthetic(kAdapters, 1));
    const Measure::Medians m = Measure::Interleaved(
        rounds_, [&] { return SecondsPerCall(library, large); }, [&] { return SecondsPerCall(library, small); });
    // The ratio is the median of the rounds' large-over-small ratios; the medians are printed in
    // microseconds.
    return {wxString::Format("TLIQV_QueryBindingInfo at 1024 devices / at 1 device: %.2f (medians %.2f us / %.2f us "
                             "per call, %d calls per round, %d adapters; %d rounds)",
                             m.ratio, m.first * 1e6, m.second * 1e6, kCalls, kAdapters, rounds_)
                .utf8_string()};
}
