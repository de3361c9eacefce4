/*
 * Collects one adapter's receive drop counters from two sources. Statistic reads three kernel
 * statistics from sysfs. DriverStatistics asks ethtool for the size of the stats string set, then
 * fetches that many names and values into buffers sized to match. Of keeps only the driver
 * counters whose names IsReceiveDropCounter accepts, in driver order. An unreadable kernel counter
 * counts as 0, and only the first failure is recorded in problem.
 */
#include "lossaccount/AdapterDropReader.h"

#include "netcheck/EthtoolReader.h"
#include "netcheck/SysctlReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <linux/ethtool.h>

namespace {

// More counters than any driver has; a larger count from the kernel is not believed.
constexpr uint32_t kMostCounters = 1 << 16;

std::string Lower(std::string text)
{
    // Only ASCII A to Z are lowered; every other byte stays as it is.
    for (char& c : text)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

bool HasAny(const std::string& text, std::initializer_list<const char*> parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [&](const char* part) { return text.find(part) != std::string::npos; });
}

// The ethtool command structures end in flexible arrays: allocated with room for them.
template <typename Command, typename Element>
std::unique_ptr<Command, decltype(&std::free)> Allocate(size_t elements)
{
    // calloc zeroes the whole buffer, so every field not set explicitly starts at 0.
    void* memory = std::calloc(1, sizeof(Command) + elements * sizeof(Element));
    return {static_cast<Command*>(memory), &std::free};
}

uint32_t StatisticsCount(const EthtoolReader& ethtool, const std::string& interface)
{
    // Room for one element, data[0], which receives the count for the one set asked for.
    auto info = Allocate<ethtool_sset_info, uint32_t>(1);
    info->cmd = ETHTOOL_GSSET_INFO;
    info->sset_mask = 1ULL << ETH_SS_STATS;
    // The kernel clears the requested bit in sset_mask when the driver has no such set; then 0 is
    // returned and there are no statistics.
    if (ethtool.Ask(interface, info.get()) != 0 || !(info->sset_mask & (1ULL << ETH_SS_STATS)))
        return 0;
    // A reported count of 70000, for example, is clipped to 65536.
    return std::min(info->data[0], kMostCounters);
}

uint64_t Statistic(const std::string& interface, const char* name, std::string& problem)
{
    const Reading<long> reading = SysctlReader::Integer("/sys/class/net/" + interface + "/statistics/" + name);
    // A missing or negative value reads as 0. problem keeps only the first reason given, for
    // example "rx_dropped is negative".
    if (reading.value && *reading.value >= 0)
        return static_cast<uint64_t>(*reading.value);
    if (problem.empty())
        problem = std::string(name) + " " + (reading.value ? "is negative" : reading.missing);
    return 0;
}

}  // namespace

namespace AdapterDropReader {

std::vector<std::pair<std::string, uint64_t>> DriverStatistics(const std::string& interface)
{
    const EthtoolReader ethtool;
    const uint32_t count = StatisticsCount(ethtool, interface);
    if (count == 0)
        return {};
    // Each name takes a fixed ETH_GSTRING_LEN-byte slot, with one slot per counter.
    auto names = Allocate<ethtool_gstrings, char>(size_t{count} * ETH_GSTRING_LEN);
    names->cmd = ETHTOOL_GSTRINGS;
    names->string_set = ETH_SS_STATS;
    names->len = count;
    auto values = Allocate<ethtool_stats, uint64_t>(count);
    values->cmd = ETHTOOL_GSTATS;
    values->n_stats = count;
    // The names are asked for before the values; if either request fails, there are no statistics
    // at all.
    if (ethtool.Ask(interface, names.get()) != 0 || ethtool.Ask(interface, values.get()) != 0)
        return {};
    std::vector<std::pair<std::string, uint64_t>> statistics;
    // The kernel may have shrunk the counts if the driver's set changed between the calls.
    for (uint32_t i = 0; i < std::min({count, names->len, values->n_stats}); ++i) {
        const char* name = reinterpret_cast<const char*>(names->data) + size_t{i} * ETH_GSTRING_LEN;
        // strnlen is used because a name that fills its whole slot has no terminator.
        statistics.emplace_back(std::string(name, strnlen(name, ETH_GSTRING_LEN)), values->data[i]);
    }
    return statistics;
}

bool IsReceiveDropCounter(const std::string& name)
{
    const std::string lower = Lower(name);
    // Transmit names are rejected first, so "tx_dropped" and "port.tx_dropped" fail even though
    // they contain "drop", while "rx_missed" passes and "rx_packets" fails.
    if (lower.rfind("tx", 0) == 0 || HasAny(lower, {"_tx", ".tx", "-tx", "xmit"}))
        return false;
    return HasAny(lower, {"drop", "miss", "fifo", "no_buf", "nobuf", "no_dma", "discard"});
}

AdapterDrops Of(const std::string& interface)
{
    AdapterDrops drops;
    drops.interface = interface;
    // The three reads share drops.problem, so it reports the first one that failed.
    drops.rxDropped = Statistic(interface, "rx_dropped", drops.problem);
    drops.rxMissedErrors = Statistic(interface, "rx_missed_errors", drops.problem);
    drops.rxFifoErrors = Statistic(interface, "rx_fifo_errors", drops.problem);
    for (auto& statistic : DriverStatistics(interface)) {
        if (IsReceiveDropCounter(statistic.first))
            drops.driver.push_back(std::move(statistic));
    }
    return drops;
}

}  // namespace AdapterDropReader
