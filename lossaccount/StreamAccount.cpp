/*
 * Builds the loss account between two counter readings. Of pairs each adapter of the later reading
 * with the same-named one of the earlier, turning its drop counters into interval deltas. For each
 * stream the capture filter counted there, it takes the interval's packets and missing counts,
 * adds the drops and owners of the UDP sockets on the stream's port, and asks LossVerdict for
 * place and fix. Sockets on ports no counted stream uses are then added as streams of their own
 * when they dropped.
 */
#include "lossaccount/StreamAccount.h"

#include "lossaccount/LossVerdict.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Gives the first adapter whose interface matches. Null when no filter was read or the filter has
// no entry for the interface.
const AdapterFilter* FilterOf(const HostCounters& counters, const std::string& interface)
{
    if (!counters.filter)
        return nullptr;
    for (const AdapterFilter& adapter : counters.filter->adapters) {
        if (adapter.interface == interface)
            return &adapter;
    }
    return nullptr;
}

// Streams match by camera and port together, so the same port from another camera is a different
// stream.
const StreamCounters* StreamOf(const AdapterFilter* adapter, const StreamCounters& like)
{
    if (!adapter)
        return nullptr;
    for (const StreamCounters& stream : adapter->streams) {
        if (stream.camera == like.camera && stream.port == like.port)
            return &stream;
    }
    return nullptr;
}

// A stream's counters over the interval. Any counter that went down means the filter
// counted afresh since `before`, so all of `after` is the interval's.
StreamCounters Interval(const StreamCounters* before, const StreamCounters& after)
{
    // The four counters must each have grown or stayed the same. With 100 packets before and 40
    // after, all of `after` (40 packets) is taken as a fresh count.
    if (!before || after.packets < before->packets || after.blocksEnded < before->blocksEnded ||
        after.packetsMissing < before->packetsMissing || after.blocksMissing < before->blocksMissing)
        return after;
    // Fields other than the four keep the later reading's values.
    StreamCounters interval = after;
    interval.packets -= before->packets;
    interval.blocksEnded -= before->blocksEnded;
    interval.packetsMissing -= before->packetsMissing;
    interval.blocksMissing -= before->blocksMissing;
    return interval;
}

std::vector<std::pair<std::string, uint64_t>> Counters(const AdapterDrops& drops)
{
    std::vector<std::pair<std::string, uint64_t>> counters = {
        {"rx_dropped", drops.rxDropped}, {"rx_missed_errors", drops.rxMissedErrors}, {"rx_fifo_errors", drops.rxFifoErrors}};
    // The three standard counters come first, then the driver's own counters in the driver's
    // order.
    counters.insert(counters.end(), drops.driver.begin(), drops.driver.end());
    return counters;
}

AdapterLoss Adapter(const AdapterDrops* before, const AdapterDrops& after, const HostCounters& now)
{
    AdapterLoss loss;
    loss.interface = after.interface;
    // With no earlier reading of this adapter, every counter counts from zero.
    const auto earlier = before ? Counters(*before) : decltype(Counters(after)){};
    for (auto [name, value] : Counters(after)) {
        const auto found = std::find_if(earlier.begin(), earlier.end(), [&](const auto& c) { return c.first == name; });
        // Counters match by name, not position. A driver counter that appears only now counts from
        // zero: absent before and 7 now gives 7.
        loss.counters.emplace_back(name, StreamAccount::Delta(found == earlier.end() ? 0 : found->second, value));
    }
    const AdapterFilter* filter = FilterOf(now, after.interface);
    // A filter that is present but not attached counts as not filtered.
    loss.filtered = filter && filter->attached;
    // A drop-counter problem takes the note's place ahead of the missing-filter advice; only one
    // note is kept.
    if (!after.problem.empty())
        loss.note = "drop counters: " + after.problem;
    else if (!loss.filtered)
        loss.note = "per-stream loss needs the capture filter on " + after.interface + " (kestrine-filter enable " +
                    after.interface + ")" + (now.filterProblem.empty() ? "" : ": " + now.filterProblem);
    return loss;
}

// The sockets of the later reading by local port, with what is needed to judge their
// drops: each socket's drops at the earlier reading (told apart by inode, so that one opened
// since counts from zero) and the processes that hold a packet socket.
struct Sockets {
    // A port may have several sockets, and each is kept and counted.
    std::map<uint16_t, std::vector<const UdpSocket*>> byPort;
    // Keyed by inode, so a socket reopened on the same port is new and counts from zero.
    std::map<uint64_t, uint64_t> dropsBefore;
    std::set<int> packetReaders;
    // Points into `after`, which must outlive this object. Of keeps both for the whole call.
    const std::map<uint64_t, SocketOwner>* owners = nullptr;

    Sockets(const HostCounters& before, const HostCounters& after) : owners(&after.owners)
    {
        for (const UdpSocket& socket : after.udp)
            byPort[socket.port].push_back(&socket);
        for (const UdpSocket& socket : before.udp)
            dropsBefore[socket.inode] = socket.drops;
        // Only packet sockets with a known owner mark a process as a packet reader.
        for (uint64_t inode : after.packetSockets) {
            if (const auto owner = after.owners.find(inode); owner != after.owners.end())
                packetReaders.insert(owner->second.pid);
        }
    }

    void Add(StreamLoss& stream) const
    {
        const auto sockets = byPort.find(stream.port);
        if (sockets == byPort.end())
            return;
        for (const UdpSocket* socket : sockets->second) {
            const auto earlier = dropsBefore.find(socket->inode);
            // 10 drops before and 25 after gives 15. A socket absent from the earlier reading
            // counts all its drops.
            stream.socketDrops += StreamAccount::Delta(earlier == dropsBefore.end() ? 0 : earlier->second, socket->drops);
            const auto owner = owners->find(socket->inode);
            // A socket without a known owner still adds its drops, but no owner.
            if (owner == owners->end())
                continue;
            stream.owners.push_back(owner->second);
            stream.ownerReadsPacketSocket = stream.ownerReadsPacketSocket || packetReaders.count(owner->second.pid) > 0;
        }
    }
};

void Judge(StreamLoss& stream, const StreamAccount::AdapterFixes& fixes, const HostCounters& after)
{
    stream.place = LossVerdict::Place(stream);
    // Fix commands are asked for only when the loss is placed in the adapter and a fix source was
    // given. Otherwise Fix gets an empty list.
    const bool inAdapter = stream.place == LossPlace::Adapter && fixes;
    stream.fix = LossVerdict::Fix(stream, inAdapter ? fixes(stream.interface) : std::vector<std::string>{}, after.rmemMax);
}

}  // namespace

uint64_t AdapterLoss::Drops() const
{
    uint64_t drops = 0;
    for (const auto& counter : counters)
        drops += counter.second;
    return drops;
}

std::vector<const StreamLoss*> LossAccount::Losing() const
{
    std::vector<const StreamLoss*> losing;
    for (const StreamLoss& stream : streams) {
        if (stream.place != LossPlace::None && stream.place != LossPlace::NotLoss)
            losing.push_back(&stream);
    }
    return losing;
}

namespace StreamAccount {

uint64_t Delta(uint64_t before, uint64_t after)
{
    // A counter that went down, as after a driver reset, counts afresh. 90 before and 5 after
    // gives 5, never a wrapped huge number.
    return after >= before ? after - before : after;
}

LossAccount Of(const HostCounters& before, const HostCounters& after, const AdapterFixes& adapterFixes)
{
    // The checks behind an adapter's fixes read the whole machine: asked once per adapter,
    // however many of its streams lose there.
    std::map<std::string, std::vector<std::string>> asked;
    // An empty source stays empty, so Judge can test it. Otherwise the wrapper caches answers by
    // interface in `asked`, captured by reference, which lives until Of returns.
    const AdapterFixes fixes = !adapterFixes ? adapterFixes : [&](const std::string& interface) {
        const auto known = asked.find(interface);
        // emplace returns the new entry, and its list is returned as a copy.
        return known != asked.end() ? known->second : asked.emplace(interface, adapterFixes(interface)).first->second;
    };
    LossAccount account;
    account.rmemMax = after.rmemMax;
    account.filterProblem = after.filterProblem;
    // Left unset when the later reading has no value. A missing earlier value counts from zero.
    if (after.udpRcvbufErrors)
        account.udpRcvbufErrors = Delta(before.udpRcvbufErrors.value_or(0), *after.udpRcvbufErrors);
    const Sockets sockets(before, after);
    std::set<uint16_t> streamPorts;
    for (const AdapterDrops& drops : after.adapters) {
        const auto earlier = std::find_if(before.adapters.begin(), before.adapters.end(),
                                          [&](const AdapterDrops& a) { return a.interface == drops.interface; });
        account.adapters.push_back(Adapter(earlier == before.adapters.end() ? nullptr : &*earlier, drops, after));
        const AdapterFilter* filter = FilterOf(after, drops.interface);
        if (!filter)
            continue;
        // Counters of another program than before (the filter reloaded) start from zero.
        const AdapterFilter* filterBefore = FilterOf(before, drops.interface);
        // A different program id means the counters were reloaded, so nothing from before is
        // subtracted.
        if (filterBefore && filterBefore->programId != filter->programId)
            filterBefore = nullptr;
        for (const StreamCounters& counted : filter->streams) {
            const StreamCounters interval = Interval(StreamOf(filterBefore, counted), counted);
            StreamLoss stream;
            stream.interface = drops.interface;
            stream.camera = counted.camera;
            stream.port = counted.port;
            stream.packets = interval.packets;
            stream.frames = interval.blocksEnded;
            stream.packetsMissing = interval.packetsMissing;
            stream.blocksMissing = interval.blocksMissing;
            // Every stream of an adapter carries the adapter's whole drop total, since adapter
            // counters are not per stream. back() is the entry pushed just above.
            stream.adapterDrops = account.adapters.back().Drops();
            sockets.Add(stream);
            Judge(stream, fixes, after);
            account.streams.push_back(std::move(stream));
            // Remembered so the same port is not listed again below as a bare socket.
            streamPorts.insert(counted.port);
        }
    }
    // Add runs before the test to learn the socket drops. A port of a counted stream, or one with
    // no drops, is passed over. Such a bare stream has no interface or camera.
    for (const auto& entry : sockets.byPort) {
        StreamLoss alone;
        alone.port = entry.first;
        sockets.Add(alone);
        if (streamPorts.count(alone.port) || alone.socketDrops == 0)
            continue;
        Judge(alone, fixes, after);
        account.streams.push_back(std::move(alone));
    }
    return account;
}

}  // namespace StreamAccount
