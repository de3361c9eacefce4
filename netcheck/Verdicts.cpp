/*
 * Turns the settings read from one adapter into Check values, one pure function per check, each
 * built the same way with CheckBuilder. Make names the check and states its recommendation, and
 * Missing ends the check early when the reading it needs was not read. Judge records the verdict
 * and the shown value; a true answer from it leads to a fix, either AdapterFix with an ethtool or
 * ip command or SysctlFix with a list of sysctl changes. The measured and target numbers are
 * filled in after judging. All runs every check in a fixed order for one adapter.
 */
#include "netcheck/Verdicts.h"

#include "netcheck/CheckBuilder.h"
#include "netcheck/FirewallVerdict.h"
#include "text/ShellWord.h"

#include <algorithm>

namespace Verdicts {

namespace {

using Status = Check::Status;
using Setting = LastingFix::Setting;
using Build = CheckBuilder;

// No carrier: a speed or a filter means nothing then.
bool WithoutLink(const InterfaceSettings& settings)
{
    // True only when the link was read and the adapter is down or has no carrier; an unread link
    // counts as linked, so LinkSpeed still judges the speed it has.
    return settings.link.value && !(settings.link.value->up && settings.link.value->carrier);
}

// Needs rpFilterAll and rpFilter to hold values, since both are dereferenced; RpFilter checks both
// with Missing before calling. Example: effective 1, all 1, default 0, eth0 0, default route
// present gives "1 (all 1, default 0, eth0 0; a default route)".
std::string RpFilterValue(const InterfaceSettings& settings, long effective)
{
    std::string value = std::to_string(effective) + " (all " + std::to_string(*settings.rpFilterAll.value);
    if (settings.rpFilterDefault.value)
        value += ", default " + std::to_string(*settings.rpFilterDefault.value);
    value += ", " + settings.name + " " + std::to_string(*settings.rpFilter.value) + "; ";
    if (!settings.defaultRoute.value)
        return value + "default route unknown: " + settings.defaultRoute.missing + ")";
    return value + (*settings.defaultRoute.value ? "a default route)" : "no default route)");
}

// The camera's adapter at 0. The kernel filters by the larger of `all` and the adapter's own
// value, so a non-zero `all` must go to 0; every other adapter that filtered by `all` keeps
// its filter by getting that value as its own, and so do adapters that appear later (by
// `default`). The others are set first, so that none is ever looser than before.
CheckBuilder::Settings RpFilterSettings(const InterfaceSettings& settings)
{
    // Needs rpFilterAll and rpFilter read. Example: all 1, default 0, eth1 at 0, eth2 at 2, own 0:
    // eth1 is raised to 1, default is raised to 1 and all goes to 0; eth2 is kept because 2 is not
    // below 1. The own value is not touched because it is already 0.
    const long all = *settings.rpFilterAll.value;
    CheckBuilder::Settings changes;
    if (all != 0) {
        for (const auto& other : settings.otherRpFilters) {
            if (other.rpFilter < all)
                changes.emplace_back(SysctlKey(other.name, "rp_filter"), std::to_string(all));
        }
        if (settings.rpFilterDefault.value && *settings.rpFilterDefault.value < all)
            changes.emplace_back("net.ipv4.conf.default.rp_filter", std::to_string(all));
        changes.emplace_back("net.ipv4.conf.all.rp_filter", "0");
    }
    // The own value is cleared whether or not `all` changed. Example: all 0 and own 2 yield this
    // single change.
    if (*settings.rpFilter.value != 0)
        changes.emplace_back(SysctlKey(settings.name, "rp_filter"), "0");
    return changes;
}

}  // namespace

Check InterruptModeration(const InterfaceSettings& settings)
{
    Check check = Build::Make("interrupt-moderation", "interrupt moderation",
                              "adaptive rx on, or rx-usecs " + std::to_string(kModerationUsecs) + " or more",
                              "Moderated interrupts let the system take many packets per interrupt at high data "
                              "rates; a delay of a few microseconds batches none.");
    if (Build::Missing(settings.coalescing, check))
        return check;
    const auto& coalescing = *settings.coalescing.value;
    // Passes when adaptive rx is on, even with rx-usecs 0, or when rx-usecs is at least 20. The
    // fix sets 50, which is above that threshold.
    if (Build::Judge(check, coalescing.adaptiveRx || coalescing.rxUsecs >= kModerationUsecs,
                     std::string("adaptive rx ") + (coalescing.adaptiveRx ? "on" : "off") + ", rx-usecs " +
                         std::to_string(coalescing.rxUsecs)))
        Build::AdapterFix(check, settings, "ethtool -C {} rx-usecs 50", Setting::RxUsecs, 50);
    // The measured value is rx-usecs even when adaptive rx alone made the check pass.
    check.measured = {coalescing.rxUsecs, "microseconds"};
    return check;
}

Check Mtu(const InterfaceSettings& settings)
{
    // The target is computed before Missing so that the recommendation shows it either way. A
    // reported maximum that is positive and below 9000 becomes the target; a maximum of 1500 makes
    // 1500 pass. No maximum, or a maximum of 0, leaves the target at 9000.
    const auto maximum = settings.mtu.value ? settings.mtu.value->maximum : std::nullopt;
    const uint32_t target = maximum && *maximum > 0 ? std::min(kJumboMtu, *maximum) : kJumboMtu;
    Check check = Build::Make("mtu", "MTU", std::to_string(target),
                              "Jumbo frames carry a camera's stream in a sixth of the packets, with fewer interrupts.");
    if (Build::Missing(settings.mtu, check))
        return check;
    const uint32_t mtu = settings.mtu.value->mtu;
    std::string value = std::to_string(mtu);
    if (maximum)
        value += " (device maximum " + std::to_string(*maximum) + ")";
    if (Build::Judge(check, mtu >= target, value))
        Build::AdapterFix(check, settings, "ip link set dev {} mtu " + std::to_string(target), Setting::Mtu, target);
    check.measured = {mtu, "bytes"};
    check.target = {target, "bytes"};
    return check;
}

Check RingConfigurable(const InterfaceSettings& settings)
{
    Check check = Build::Make("ring-configurable", "receive ring size", "readable",
                              "Drivers that report their ring sizes usually let them be set with ethtool -G.");
    if (Build::Missing(settings.ring, check))
        return check;
    const auto& ring = *settings.ring.value;
    // Once the ring is read this check always passes; only an unread ring makes it not applicable.
    Build::Judge(check, true, "rx " + std::to_string(ring.rxPending) + " of at most " + std::to_string(ring.rxMaximum));
    return check;
}

Check RxRing(const InterfaceSettings& settings)
{
    const auto& ring = settings.ring.value;
    // The recommendation names the driver's maximum when the ring was read, and stays generic
    // otherwise.
    Check check = Build::Make("rx-ring", "receive ring", ring ? std::to_string(ring->rxMaximum) : "the driver's maximum",
                              "A longer receive ring holds a burst of packets while the system is busy elsewhere.");
    if (Build::Missing(settings.ring, check))
        return check;
    // A maximum of 0 gives nothing to compare with, so the check returns without a verdict, only
    // with this text.
    if (ring->rxMaximum == 0) {
        check.value = "no maximum reported";
        return check;
    }
    if (Build::Judge(check, ring->rxPending >= ring->rxMaximum, std::to_string(ring->rxPending)))
        Build::AdapterFix(check, settings, "ethtool -G {} rx " + std::to_string(ring->rxMaximum), Setting::RxRing,
                          ring->rxMaximum);
    check.measured = {ring->rxPending, "descriptors"};
    check.target = {ring->rxMaximum, "descriptors"};
    return check;
}

Check RssQueues(const InterfaceSettings& settings)
{
    Check check = Build::Make("rss-queues", "receive queues", "the driver's maximum",
                              "Several receive queues spread the packets of many cameras over the processor's cores.");
    if (Build::Missing(settings.channels, check))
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
    // When the driver offers both kinds, the recommendation, the fix and the measured numbers use
    // the combined channels, but either kind at its maximum passes. Example: rx 4 of 4 with
    // combined 1 of 8 passes, and is measured as 1 against 8.
    const char* kind = combined ? "combined" : "rx";
    const uint32_t maximum = combined ? channels.combinedMaximum : channels.rxMaximum;
    check.recommended = std::string(kind) + " " + std::to_string(maximum);
    if (Build::Judge(check,
                     (rx && channels.rx >= channels.rxMaximum) ||
                         (combined && channels.combined >= channels.combinedMaximum),
                     value))
        Build::AdapterFix(check, settings, "ethtool -L {} " + std::string(kind) + " " + std::to_string(maximum),
                          combined ? Setting::CombinedChannels : Setting::RxChannels, maximum);
    check.measured = {combined ? channels.combined : channels.rx, "queues"};
    check.target = {maximum, "queues"};
    return check;
}

Check Link(const InterfaceSettings& settings)
{
    Check check = Build::Make("link", "link", "up, with a carrier",
                              "An adapter without a carrier (no cable, or the switch or the camera off) reaches no "
                              "camera, whatever it reports otherwise.");
    if (Build::Missing(settings.link, check))
        return check;
    const auto& link = *settings.link.value;
    const std::string state = " (operstate " + link.operstate + ")";
    // A down adapter fails at once with a command to bring it up. The name is quoted for the
    // shell. Its carrier is not judged.
    if (!link.up) {
        Build::Judge(check, false, "down" + state);
        check.fix = "sudo ip link set dev " + ShellWord::Quoted(settings.name) + " up";
        return check;
    }
    // Only a cable, a switch or the link partner gives a carrier.
    Build::Judge(check, link.carrier, (link.carrier ? "up, carrier" : "up, no carrier") + state, Status::Fail);
    return check;
}

Check LinkSpeed(const InterfaceSettings& settings)
{
    Check check = Build::Make("link-speed", "link speed", "1000 Mb/s or more",
                              "A GigE Vision camera needs a gigabit link; a slower one cannot carry its stream.");
    if (Build::Missing(settings.speedMbps, check))
        return check;
    const long speed = *settings.speedMbps.value;
    // The speed is tested first, so a down adapter still reporting 1000 shows "no link", while a
    // reported 0 or -1 shows "unknown" whatever the link. Neither case gets a verdict.
    if (speed <= 0 || WithoutLink(settings)) {
        // A veth reports its speed without a peer; no link has no speed.
        check.value = speed <= 0 ? "unknown" : "no link";
        return check;
    }
    // Only the cable, the switch or the link partner can change it.
    Build::Judge(check, speed >= kGigabitMbps, std::to_string(speed) + " Mb/s", Status::Fail);
    check.measured = {speed, "Mbit/s"};
    check.target = {kGigabitMbps, "Mbit/s"};
    return check;
}

Check RpFilter(const InterfaceSettings& settings)
{
    Check check = Build::Make("rp-filter", "reverse-path filter", "0, or 2 where a default route exists",
                              "Reverse-path filtering drops an answer from a camera outside the adapter's networks "
                              "when no route leads back to it through the adapter (strict, 1) or at all (loose, 2, "
                              "without a default route).");
    if (Build::Missing(settings.rpFilterAll, check) || Build::Missing(settings.rpFilter, check))
        return check;
    // The kernel applies the larger of the two values. Example: all 2 and own 1 filter as 2
    // (loose).
    const long effective = std::max(*settings.rpFilterAll.value, *settings.rpFilter.value);
    check.value = RpFilterValue(settings, effective);
    check.measured = {effective, "mode"};
    if (effective == 2 && !settings.defaultRoute.value)
        return check;  // not applicable: whether loose filtering drops them depends on the routes
    // An unknown route counts as no route here; that matters only for effective 1 or 0, which fail
    // or pass regardless of it.
    const bool routed = settings.defaultRoute.value && *settings.defaultRoute.value;
    // Mode 1 always fails, and 0 always passes. Mode 2 passes only with a known default route.
    if (Build::Judge(check, effective == 0 || (effective == 2 && routed), check.value))
        Build::SysctlFix(check, RpFilterSettings(settings));
    return check;
}

Check SocketBuffers(const InterfaceSettings& settings)
{
    const std::string target = std::to_string(kReceiveBufferBytes);
    Check check = Build::Make("socket-buffers", "socket receive buffers", "rmem_default and rmem_max " + target + " or more",
                              "A stream's socket gets net.core.rmem_default unless it asks for more, and at most "
                              "net.core.rmem_max when it asks; a buffer smaller than a burst of frames loses packets.");
    if (Build::Missing(settings.rmemDefault, check) || Build::Missing(settings.rmemMax, check))
        return check;
    const long byDefault = *settings.rmemDefault.value;
    const long maximum = *settings.rmemMax.value;
    // Each value below 32 MiB (33554432 bytes) gets its own change, rmem_max first, and an empty
    // list means a pass. Example: rmem_default 200000 and rmem_max 33554432 give only the
    // rmem_default change.
    CheckBuilder::Settings changes;
    if (maximum < kReceiveBufferBytes)
        changes.emplace_back("net.core.rmem_max", target);
    if (byDefault < kReceiveBufferBytes)
        changes.emplace_back("net.core.rmem_default", target);
    if (Build::Judge(check, changes.empty(),
                     "rmem_default " + std::to_string(byDefault) + ", rmem_max " + std::to_string(maximum)))
        Build::SysctlFix(check, changes);
    // Two values read, one recommended for both.
    check.target = {kReceiveBufferBytes, "bytes"};
    return check;
}

std::vector<Check> All(const InterfaceSettings& settings)
{
    // The order matches the header's declarations, with the firewall verdict last.
    return {InterruptModeration(settings), Mtu(settings),       RingConfigurable(settings), RxRing(settings),
            RssQueues(settings),           Link(settings),      LinkSpeed(settings),        RpFilter(settings),
            SocketBuffers(settings),       FirewallVerdict::Of(settings)};
}

std::string SysctlKey(const std::string& name, const std::string& setting)
{
    std::string key = name;
    // Example: "eth0.100" with "rp_filter" gives "net.ipv4.conf.eth0/100.rp_filter".
    std::replace(key.begin(), key.end(), '.', '/');
    return "net.ipv4.conf." + key + "." + setting;
}

}  // namespace Verdicts
