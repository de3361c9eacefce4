/*
 * Turns a filled StreamLoss into a place, a fix and a sentence. Place decides only from the
 * counters. Fix chooses its remedy from stream.place, and Sentence reports using both place and
 * fix, so a caller stores the result of Place, then of Fix, before calling Sentence. PlaceName and
 * StreamName give the short texts.
 */
#include "lossaccount/LossVerdict.h"

#include "netcheck/Ipv4Network.h"
#include "netcheck/Verdicts.h"


namespace {

std::string Joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    // A separator goes only after non-empty text, so {"a", "b"} with ", " gives "a, b".
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

std::string Programs(const StreamLoss& stream)
{
    std::vector<std::string> names;
    for (const SocketOwner& owner : stream.owners)
        names.push_back(owner.program + " (pid " + std::to_string(owner.pid) + ")");
    // This text is used when no owner of the port's sockets was seen.
    return names.empty() ? "a program this user cannot see" : Joined(names, ", ");
}

std::string SocketFix(std::optional<long> rmemMax)
{
    std::string fix = "a larger receive buffer for the program's socket (SO_RCVBUF, which the kernel keeps within "
                      "net.core.rmem_max";
    if (rmemMax)
        fix += ", now " + std::to_string(*rmemMax) + " bytes";
    fix += ")";
    // An unknown rmem_max, or one below Verdicts::kReceiveBufferBytes, adds the sysctl command
    // that raises the ceiling first.
    if (!rmemMax || *rmemMax < Verdicts::kReceiveBufferBytes)
        fix += ", with the ceiling raised first: sudo sysctl -w net.core.rmem_max=" +
               std::to_string(Verdicts::kReceiveBufferBytes);
    return fix + "; or a receiver that keeps up";
}

std::string AdapterFix(const StreamLoss& stream, const std::vector<std::string>& commands)
{
    // No commands means the checks found nothing to change, so the advice turns to interrupts and
    // moving streams.
    if (commands.empty())
        return "the ring, interrupt moderation and MTU of " + stream.interface +
               " are as the network checks recommend: spread its interrupts over more cores, or move streams to "
               "another adapter";
    return "the adapter's ring, interrupt moderation and MTU, as the network checks say: " + Joined(commands, "; ");
}

}  // namespace

namespace LossVerdict {

LossPlace Place(const StreamLoss& stream)
{
    // Missing packets outrank socket drops, so a stream with both is placed at the adapter or
    // before the host. For example, 3 missing with adapterDrops 0 gives BeforeHost.
    if (stream.packetsMissing > 0)
        return stream.adapterDrops > 0 ? LossPlace::Adapter : LossPlace::BeforeHost;
    if (stream.socketDrops > 0)
        return stream.ownerReadsPacketSocket ? LossPlace::NotLoss : LossPlace::Socket;
    return LossPlace::None;
}

std::string Fix(const StreamLoss& stream, const std::vector<std::string>& adapterFixes, std::optional<long> rmemMax)
{
    // None and NotLoss fall through to an empty fix, which marks a stream that lost nothing.
    switch (stream.place) {
    case LossPlace::BeforeHost:
        return "a longer packet delay (inter-packet gap) or a smaller packet size on the camera, so that the path "
               "carries its stream; then the cable and the switch (its port counters, flow control)";
    case LossPlace::Adapter:
        return AdapterFix(stream, adapterFixes);
    case LossPlace::Socket:
        return SocketFix(rmemMax);
    case LossPlace::None:
    case LossPlace::NotLoss:
        break;
    }
    return {};
}

const char* PlaceName(LossPlace place)
{
    switch (place) {
    case LossPlace::BeforeHost:
        return "before the host";
    case LossPlace::Adapter:
        return "adapter";
    case LossPlace::Socket:
        return "socket";
    case LossPlace::NotLoss:
        return "not loss";
    case LossPlace::None:
        break;
    }
    return "none";
}

std::string StreamName(const StreamLoss& stream)
{
    // An entry without a camera is a socket-only drop, named by its port alone, for example "port
    // 5000".
    if (!stream.camera)
        return "port " + std::to_string(stream.port);
    std::string name = "camera ";
    name.reserve(48 + stream.interface.size());
    name.append(Ipv4Network::AddressText(*stream.camera)).append(" to ").append(stream.interface).append(" port ");
    return name.append(std::to_string(stream.port));
}

std::string Sentence(const StreamLoss& stream)
{
    const std::string name = (stream.camera ? "Stream from " : "UDP ") + StreamName(stream);
    // The total is received plus missing: 990 received and 10 missing give "10 of 1000 packets".
    const std::string of = std::to_string(stream.packetsMissing) + " of " +
                           std::to_string(stream.packets + stream.packetsMissing) + " packets";
    switch (stream.place) {
    case LossPlace::BeforeHost:
        return name + ": " + of + " lost before this host (in the camera, the cable or a switch; the adapter dropped "
                                  "none). Fix: " + stream.fix + ".";
    case LossPlace::Adapter:
        return name + ": " + of + " lost in adapter " + stream.interface + " (its drop counters rose by " +
               std::to_string(stream.adapterDrops) + "). Fix: " + stream.fix + ".";
    case LossPlace::Socket:
        // This sentence counts socketDrops, not packetsMissing, because Place only gets here when
        // nothing was missing at the filter.
        return name + ": " + std::to_string(stream.socketDrops) + " packets dropped by the receiving socket of " +
               Programs(stream) + ". Fix: " + stream.fix + ".";
    case LossPlace::NotLoss:
        return name + ": its UDP socket dropped " + std::to_string(stream.socketDrops) + " packets, which is no loss: " +
               Programs(stream) + " reads the stream through a packet socket.";
    case LossPlace::None:
        break;
    }
    // LossPlace::None reaches this line through the break.
    return name + ": nothing lost.";
}

}  // namespace LossVerdict
