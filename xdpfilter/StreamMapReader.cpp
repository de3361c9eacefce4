/*
 * Turns the filter's streams map into entries. Read fetches every slot in one batch lookup, keeps
 * the slots whose key carries the used flag and converts each with CountersOf. ReadPinned opens
 * the pinned map by path, reads it, then closes the descriptor.
 */
#include "xdpfilter/StreamMapReader.h"

#include "xdpfilter/bpf/stream_maps.h"

#include <bpf/bpf.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

StreamCounters CountersOf(const stream_state& state)
{
    StreamCounters counters;
    // The key holds the camera address above its low 16 bits and the port in those bits, both in
    // network order. Shifting by 16 and truncating to 32 bits gives the address; truncating to 16
    // bits gives the port. Each is then swapped to host order.
    counters.camera = ntohl(static_cast<uint32_t>(state.key >> 16));
    counters.port = ntohs(static_cast<uint16_t>(state.key));
    counters.packets = state.packets;
    counters.bytes = state.bytes;
    counters.blocksBegun = state.blocks_begun;
    counters.blocksEnded = state.blocks_ended;
    counters.leaders = state.leaders;
    counters.trailers = state.trailers;
    counters.packetsMissing = state.packets_missing;
    counters.blocksMissing = state.blocks_missing;
    counters.packetsLate = state.packets_late;
    return counters;
}

}  // namespace

bool StreamMapReader::Read(int mapFd, std::vector<Entry>& entries, std::string& problem)
{
    entries.clear();
    // Every slot in one call; the used ones are the streams.
    std::vector<uint32_t> slots(KESTRINE_STREAM_SLOTS);
    std::vector<stream_state> states(KESTRINE_STREAM_SLOTS);
    uint32_t count = KESTRINE_STREAM_SLOTS;
    uint32_t next = 0;
    // ENOENT from a batch lookup means the end of the map was reached, so the slots returned up to
    // then still count; any other error fails the read.
    if (bpf_map_lookup_batch(mapFd, nullptr, &next, slots.data(), states.data(), &count, nullptr) != 0 &&
        errno != ENOENT) {
        problem = std::string("cannot read the filter's streams map: ") + std::strerror(errno);
        return false;
    }
    // count is what the kernel filled in; the size check also keeps the loop inside the buffers.
    for (uint32_t i = 0; i < count && i < states.size(); ++i) {
        if (states[i].key & KESTRINE_SLOT_USED)
            entries.push_back({states[i].ifindex, CountersOf(states[i])});
    }
    return true;
}

bool StreamMapReader::ReadPinned(const std::string& path, std::vector<Entry>& entries, std::string& problem)
{
    const int fd = bpf_obj_get(path.c_str());
    if (fd < 0) {
        problem = "cannot open the filter's streams map " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool read = Read(fd, entries, problem);
    ::close(fd);
    return read;
}
