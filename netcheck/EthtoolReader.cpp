/*
 * Reads an interface's interrupt coalescing, receive ring sizes and channel counts from its driver
 * by sending ethtool commands as ioctls on one datagram socket, which the reader owns and closes.
 * If the socket cannot be opened, its errno is kept, and every later read reports it as the reason
 * its value is missing. Each read fills one kernel structure whose cmd selects the operation.
 */
#include "netcheck/EthtoolReader.h"

#include <cerrno>
#include <cstring>

#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The kernel's own "operation not supported" (ENOTSUPP), which some drivers let through.
constexpr int kKernelNotSupported = 524;

}  // namespace

// The socket serves only as a handle for the ioctls; SOCK_CLOEXEC keeps it out of programs that
// this process starts.
EthtoolReader::EthtoolReader() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
{
    if (fd_ < 0)
        openError_ = errno;
}

EthtoolReader::~EthtoolReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::string EthtoolReader::Why(int error)
{
    // The userspace EOPNOTSUPP and the kernel's own 524 both mean the driver lacks the operation.
    if (error == EOPNOTSUPP || error == kKernelNotSupported)
        return "not supported by the driver";
    return std::string("cannot be read: ") + std::strerror(error);
}

int EthtoolReader::Ask(const std::string& name, void* command) const
{
    if (fd_ < 0)
        return openError_;
    ifreq request{};
    // At most IFNAMSIZ-1 bytes are copied, and the zeroed request keeps the name terminated.
    name.copy(request.ifr_name, IFNAMSIZ - 1);
    request.ifr_data = static_cast<char*>(command);
    // The kernel writes its answer into the command structure that ifr_data points to.
    return ::ioctl(fd_, SIOCETHTOOL, &request) == 0 ? 0 : errno;
}

Reading<InterfaceSettings::Coalescing> EthtoolReader::Coalescing(const std::string& name) const
{
    ethtool_coalesce command{};
    command.cmd = ETHTOOL_GCOALESCE;
    if (const int error = Ask(name, &command))
        return Reading<InterfaceSettings::Coalescing>::Missing(Why(error));
    // Whether receive coalescing adapts, with the fixed receive delay in microseconds.
    return Reading<InterfaceSettings::Coalescing>::Of(
        {command.use_adaptive_rx_coalesce != 0, command.rx_coalesce_usecs});
}

Reading<InterfaceSettings::Ring> EthtoolReader::Ring(const std::string& name) const
{
    ethtool_ringparam command{};
    command.cmd = ETHTOOL_GRINGPARAM;
    if (const int error = Ask(name, &command))
        return Reading<InterfaceSettings::Ring>::Missing(Why(error));
    // The receive ring's current and largest possible number of descriptors.
    return Reading<InterfaceSettings::Ring>::Of({command.rx_pending, command.rx_max_pending});
}

Reading<InterfaceSettings::Channels> EthtoolReader::Channels(const std::string& name) const
{
    ethtool_channels command{};
    command.cmd = ETHTOOL_GCHANNELS;
    if (const int error = Ask(name, &command))
        return Reading<InterfaceSettings::Channels>::Missing(Why(error));
    return Reading<InterfaceSettings::Channels>::Of(
        {command.rx_count, command.max_rx, command.combined_count, command.max_combined});
}
