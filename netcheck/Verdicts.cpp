#include "netcheck/Verdicts.h"

#include <algorithm>

namespace Verdicts {

namespace {

using Status = Check::Status;

Check Make(const char* id, const char* title, std::string recommended, const char* explanation)
{
    Check check;
    check.id = id;
    check.title = title;
    check.recommended = std::move(recommended);
    check.explanation = explanation;
    return check;
}

template <typename T>
bool Missing(const Reading<T>& reading, Check& check)
{
    if (reading.value)
        return false;
    check.status = Status::NotApplicable;
    check.value = reading.missing;
    return true;
}

void Judge(Check& check, bool good, std::string value, std::string fix, Status bad = Status::Warn)
{
    check.status = good ? Status::Pass : bad;
    check.value = std::move(value);
    if (!good)
        check.fix = std::move(fix);
}

}  // namespace

Check InterruptModeration(const InterfaceSettings& settings)
{
    Check check = Make("interrupt-moderation", "interrupt moderation", "adaptive rx on, or rx-usecs > 0",
                       "Moderated interrupts let the system take many packets per interrupt at high data rates.");
    if (Missing(settings.coalescing, check))
        return check;
    const auto& coalescing = *settings.coalescing.value;
    Judge(check, coalescing.adaptiveRx || coalescing.rxUsecs > 0,
          std::string("adaptive rx ") + (coalescing.adaptiveRx ? "on" : "off") + ", rx-usecs " +
              std::to_string(coalescing.rxUsecs),
          "sudo ethtool -C " + settings.name + " rx-usecs 50");
    check.measured = {coalescing.rxUsecs, "microseconds"};
    return check;
}

Check Mtu(const InterfaceSettings& settings)
{
    const auto maximum = settings.mtu.value ? settings.mtu.value->maximum : std::nullopt;
    const uint32_t target = maximum && *maximum > 0 ? std::min(kJumboMtu, *maximum) : kJumboMtu;
    Check check = Make("mtu", "MTU", std::to_string(target),
                       "Jumbo frames carry a camera's stream in a sixth of the packets, with fewer interrupts.");
    if (Missing(settings.mtu, check))
        return check;
    const uint32_t mtu = settings.mtu.value->mtu;
    std::string value = std::to_string(mtu);
    if (maximum)
        value += " (device maximum " + std::to_string(*maximum) + ")";
    Judge(check, mtu >= target, value,
          "sudo ip link set dev " + settings.name + " mtu " + std::to_string(target));
    check.measured = {mtu, "bytes"};
    check.target = {target, "bytes"};
    return check;
}

Check RingConfigurable(const InterfaceSettings& settings)
{
    Check check = Make("ring-configurable", "receive ring size", "readable",
                       "Drivers that report their ring sizes usually let them be set with ethtool -G.");
    if (Missing(settings.ring, check))
        return check;
    const auto& ring = *settings.ring.value;
    Judge(check, true, "rx " + std::to_string(ring.rxPending) + " of at most " + std::to_string(ring.rxMaximum), "");
    return check;
}

Check RxRing(const InterfaceSettings& settings)
{
    const auto& ring = settings.ring.value;
    Check check = Make("rx-ring", "receive ring", ring ? std::to_string(ring->rxMaximum) : "the driver's maximum",
                       "A longer receive ring holds a burst of packets while the system is busy elsewhere.");
    if (Missing(settings.ring, check))
        return check;
    if (ring->rxMaximum == 0) {
        check.value = "no maximum reported";
        return check;
    }
    Judge(check, ring->rxPending >= ring->rxMaximum, std::to_string(ring->rxPending),
          "sudo ethtool -G " + settings.name + " rx " + std::to_string(ring->rxMaximum));
    check.measured = {ring->rxPending, "descriptors"};
    check.target = {ring->rxMaximum, "descriptors"};
    return check;
}

Check RssQueues(const InterfaceSettings& settings)
{
    Check check = Make("rss-queues", "receive queues", "the driver's maximum",
                       "Several receive queues spread the packets of many cameras over the processor's cores.");
    if (Missing(settings.channels, check))
        return check;
    const auto& channels = *settings.channels.value;
    // Drivers count their queues as receive-only channels, as combined ones, or both; either
    // kind at its maximum spreads the load.
    const bool rx = channels.rxMaximum > 1;
    const bool combined = channels.combinedMaximum > 1;
    if (!rx && !combined) {
        check.value = "one queue at most";
        return check;
    }
    std::string value;
    if (rx)
        value = "rx " + std::to_string(channels.rx) + " of " + std::to_string(channels.rxMaximum);
    if (combined)
        value += (rx ? ", combined " : "combined ") + std::to_string(channels.combined) + " of " +
                 std::to_string(channels.combinedMaximum);
    const char* kind = combined ? "combined" : "rx";
    const uint32_t maximum = combined ? channels.combinedMaximum : channels.rxMaximum;
    check.recommended = std::string(kind) + " " + std::to_string(maximum);
    Judge(check,
          (rx && channels.rx >= channels.rxMaximum) || (combined && channels.combined >= channels.combinedMaximum),
          value, "sudo ethtool -L " + settings.name + " " + kind + " " + std::to_string(maximum));
    check.measured = {combined ? channels.combined : channels.rx, "queues"};
    check.target = {maximum, "queues"};
    return check;
}

Check LinkSpeed(const InterfaceSettings& settings)
{
    Check check = Make("link-speed", "link speed", "1000 Mb/s or more",
                       "A GigE Vision camera needs a gigabit link; a slower one cannot carry its stream.");
    if (Missing(settings.speedMbps, check))
        return check;
    const long speed = *settings.speedMbps.value;
    if (speed <= 0) {
        check.value = "unknown";
        return check;
    }
    // Only the cable, the switch or the link partner can change it.
    Judge(check, speed >= kGigabitMbps, std::to_string(speed) + " Mb/s", "", Status::Fail);
    check.measured = {speed, "Mbit/s"};
    check.target = {kGigabitMbps, "Mbit/s"};
    return check;
}

Check RpFilter(const InterfaceSettings& settings)
{
    Check check = Make("rp-filter", "reverse-path filter", "0 or 2",
                       "Strict reverse-path filtering (1) drops camera answers on machines with several adapters.");
    if (Missing(settings.rpFilterAll, check) || Missing(settings.rpFilter, check))
        return check;
    const long all = *settings.rpFilterAll.value;
    const long own = *settings.rpFilter.value;
    std::string fix = "sudo sysctl -w";
    if (all == 1)
        fix += " net.ipv4.conf.all.rp_filter=2";
    if (own == 1)
        fix += " " + SysctlKey(settings.name, "rp_filter") + "=2";
    Judge(check, std::max(all, own) != 1,
          std::to_string(std::max(all, own)) + " (all " + std::to_string(all) + ", " + settings.name + " " +
              std::to_string(own) + ")",
          fix);
    check.measured = {std::max(all, own), "mode"};
    return check;
}

Check SocketBuffers(const InterfaceSettings& settings)
{
    Check check = Make("socket-buffers", "socket receive buffer maximum", std::to_string(kReceiveBufferBytes),
                       "A stream socket may ask for a large receive buffer only up to net.core.rmem_max.");
    if (Missing(settings.rmemMax, check))
        return check;
    Judge(check, *settings.rmemMax.value >= kReceiveBufferBytes, std::to_string(*settings.rmemMax.value),
          "sudo sysctl -w net.core.rmem_max=" + std::to_string(kReceiveBufferBytes));
    check.measured = {*settings.rmemMax.value, "bytes"};
    check.target = {kReceiveBufferBytes, "bytes"};
    return check;
}

std::vector<Check> All(const InterfaceSettings& settings)
{
    return {InterruptModeration(settings), Mtu(settings),       RingConfigurable(settings), RxRing(settings),
            RssQueues(settings),           LinkSpeed(settings), RpFilter(settings),         SocketBuffers(settings)};
}

std::string SysctlKey(const std::string& name, const std::string& setting)
{
    std::string key = name;
    std::replace(key.begin(), key.end(), '.', '/');
    return "net.ipv4.conf." + key + "." + setting;
}

}  // namespace Verdicts
