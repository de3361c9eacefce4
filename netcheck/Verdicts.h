#pragma once

#include "netcheck/Check.h"
#include "netcheck/InterfaceSettings.h"

#include <vector>

// The checks' judgement of what was read: pure functions of the settings, so that every
// verdict can be tested on the values of any machine. A value that could not be read is
// not applicable, never a failure.
namespace Verdicts {

// Jumbo frames: the MTU at or above this, or at the device's maximum when that is lower.
constexpr uint32_t kJumboMtu = 9000;
constexpr long kGigabitMbps = 1000;
// An interrupt delay that batches packets; a microsecond or two is no moderation.
constexpr uint32_t kModerationUsecs = 20;
// The socket receive buffer a stream of a few hundred megabytes a second needs, whether its
// receiver asks for it (up to rmem_max) or not (rmem_default): the memory is taken only by
// packets waiting in a socket's queue, so a large default costs nothing while sockets keep up.
constexpr long kReceiveBufferBytes = 32L * 1024 * 1024;

Check InterruptModeration(const InterfaceSettings& settings);
Check Mtu(const InterfaceSettings& settings);
Check RingConfigurable(const InterfaceSettings& settings);
Check RxRing(const InterfaceSettings& settings);
Check RssQueues(const InterfaceSettings& settings);
Check Link(const InterfaceSettings& settings);
Check LinkSpeed(const InterfaceSettings& settings);
Check RpFilter(const InterfaceSettings& settings);
Check SocketBuffers(const InterfaceSettings& settings);

// Every check, in the order above, the firewall's (FirewallVerdict) last.
std::vector<Check> All(const InterfaceSettings& settings);

// The key sysctl takes for an interface's setting: a dot in the name (a VLAN, "eth0.100")
// is written as a slash.
std::string SysctlKey(const std::string& name, const std::string& setting);

}  // namespace Verdicts
