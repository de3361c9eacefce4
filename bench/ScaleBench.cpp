/*
 * Measures start-up, refresh and memory over a grid of synthetic systems and turns the figures
 * into report lines. Run measures nine sizes one after another through MeasureSize, which prints
 * each size's table line to standard error as it finishes. Run then formats the table lines again
 * and appends target lines taken from the 8-adapter rows. TargetLines needs the table to contain 8
 * adapters with 256 devices and 8 adapters with 1024 devices.
 */
#include "bench/ScaleBench.h"

#include "bench/BenchSystem.h"
#include "bench/RefreshBench.h"
#include "bench/StartupBench.h"

#include <wx/string.h>

#include <cstdio>
#include <stdexcept>

namespace {

std::string Utf8(const wxString& text)
{
    // Converts to UTF-8 so the lines can be returned as std::string.
    return text.utf8_string();
}

}  // namespace

ScaleBench::Figures ScaleBench::MeasureSize(Size size) const
{
    // One synthetic document per size feeds all three measurements. Start-up and refresh use
    // rounds_, and memory uses the process count of memory_.
    const auto document = BenchSystem::Synthetic(size.adapters, size.devices);
    Figures figures{size, StartupBench::Compare(document, rounds_), RefreshBench::Run(document, rounds_, false).times,
                    memory_.Compare(document)};
    // Printing as each size finishes shows progress during a long run; the returned figures are
    // formatted again in Run.
    std::fprintf(stderr, "%s\n", TableLine(figures).c_str());
    return figures;
}

std::string ScaleBench::TableLine(const Figures& f) const
{
    return Utf8(wxString::Format(
        "scale, %d devices behind %d adapters: start-up main / bare frame %.2f (%.1f ms / %.1f ms; the operation "
        "alone %.2f), refresh with paint %.2f ms (the operation alone %.2f ms; library calls %.2f ms), memory main / "
        "bare frame %.3f (%.0f kB / %.0f kB)",
        f.size.devices, f.size.adapters, f.startUp.settled.ratio, f.startUp.settled.first * 1e3,
        f.startUp.settled.second * 1e3, f.startUp.operation.ratio, f.refresh.settled.first * 1e3,
        f.refresh.operation.first * 1e3, f.refresh.settled.second * 1e3, f.memory.ratio, f.memory.first,
        f.memory.second));
}

std::vector<std::string> ScaleBench::Run() const
{
    std::vector<Figures> table;
    // The sizes are measured in this order: 1, 8 and then 64 adapters, and within each adapter
    // count 1, 256 and then 1024 devices.
    for (const int adapters : {1, 8, 64}) {
        for (const int devices : {1, 256, 1024})
            table.push_back(MeasureSize({adapters, devices}));
    }
    std::vector<std::string> lines;
    for (const auto& figures : table)
        lines.push_back(TableLine(figures));
    for (auto& line : TargetLines(table))
        lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> ScaleBench::TargetLines(const std::vector<Figures>& table) const
{
    // Throws a logic_error when a requested size is not in the table, which could only happen if
    // the grid in Run lost that size.
    const auto find = [&table](int adapters, int devices) -> const Figures& {
        for (const auto& figures : table) {
            if (figures.size.adapters == adapters && figures.size.devices == devices)
                return figures;
        }
        throw std::logic_error("a size missing from the scale table");
    };
    std::vector<std::string> lines;
    for (const int devices : {256, 1024}) {
        const Figures& f = find(8, devices);
        lines.push_back(Utf8(wxString::Format(
            "start-up, main / bare frame, %d devices behind 8 adapters: %.2f (medians %.1f ms / %.1f ms, shown and "
            "painted; the operation alone %.2f, %.1f ms / %.1f ms; %d rounds)",
            devices, f.startUp.settled.ratio, f.startUp.settled.first * 1e3, f.startUp.settled.second * 1e3,
            f.startUp.operation.ratio, f.startUp.operation.first * 1e3, f.startUp.operation.second * 1e3, rounds_)));
    }
    const Figures& small = find(8, 256);
    const Figures& large = find(8, 1024);
    // This is the settled refresh time per device at 1024 devices divided by the same figure at
    // 256 devices. For example, 40 ms and 8 ms give 39.06 us and 31.25 us per device, a ratio of
    // 1.25; a ratio of 1.0 would mean the time grows linearly with the device count.
    const double perDevice = (large.refresh.settled.first / 1024) / (small.refresh.settled.first / 256);
    lines.push_back(Utf8(wxString::Format(
        "refresh with paint, 1024 devices behind 8 adapters / the same refresh at 256, per device: %.2f (medians "
        "%.2f ms / %.2f ms, %.2f us / %.2f us per device; the operation alone %.2f ms / %.2f ms; %d rounds each, one "
        "size after the other)",
        perDevice, large.refresh.settled.first * 1e3, small.refresh.settled.first * 1e3,
        large.refresh.settled.first * 1e6 / 1024, small.refresh.settled.first * 1e6 / 256,
        large.refresh.operation.first * 1e3, small.refresh.operation.first * 1e3, rounds_)));
    // The memory target uses only the 8-adapter, 1024-device figures. Its medians are in kB, and
    // it reports memory_'s process count rather than rounds_.
    lines.push_back(Utf8(wxString::Format(
        "memory, main / bare frame, 1024 devices: %.3f (medians %.0f kB / %.0f kB, resident after start-up with "
        "paint, 1024 devices behind 8 adapters, %d processes each)",
        large.memory.ratio, large.memory.first, large.memory.second, memory_.processes())));
    return lines;
}
