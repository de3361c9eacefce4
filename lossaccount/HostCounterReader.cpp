#include "lossaccount/HostCounterReader.h"

#include "lossaccount/AdapterDropReader.h"
#include "lossaccount/ProcNetParser.h"
#include "lossaccount/SocketOwners.h"
#include "netcheck/SysctlReader.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// The whole of a /proc file; empty when it cannot be read (udp6 without IPv6).
std::string Whole(const char* path)
{
    std::string text;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[16384];
    for (ssize_t size; (size = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(size));
    ::close(fd);
    return text;
}

}  // namespace

HostCounters HostCounterReader::Read(const std::vector<std::string>& interfaces) const
{
    HostCounters counters;
    for (const std::string& interface : interfaces)
        counters.adapters.push_back(AdapterDropReader::Of(interface));
    counters.udp = ProcNetParser::Udp(Whole("/proc/net/udp"));
    for (const UdpSocket& socket : ProcNetParser::Udp(Whole("/proc/net/udp6")))
        counters.udp.push_back(socket);
    counters.packetSockets = ProcNetParser::PacketInodes(Whole("/proc/net/packet"));
    counters.udpRcvbufErrors = ProcNetParser::UdpRcvbufErrors(Whole("/proc/net/snmp"));
    counters.rmemMax = SysctlReader::RmemMax().value;
    if (filter_)
        counters.filter = filter_(counters.filterProblem);
    // Owners are looked up only where they change a verdict: a socket that dropped, and
    // whether its owner also reads through a packet socket.
    std::set<uint64_t> wanted;
    for (const UdpSocket& socket : counters.udp) {
        if (socket.drops > 0)
            wanted.insert(socket.inode);
    }
    if (!wanted.empty())
        wanted.insert(counters.packetSockets.begin(), counters.packetSockets.end());
    counters.owners = SocketOwners::Of(wanted);
    return counters;
}
