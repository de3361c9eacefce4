#include "xdpfilter/StreamMapReader.h"

#include "xdpfilter/bpf/stream_maps.h"

#include <bpf/bpf.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace {

StreamCounters CountersOf(const stream_key& key, const stream_state& state)
{
    StreamCounters counters;
    counters.camera = ntohl(key.camera);
    counters.port = ntohs(key.port);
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
    // The keys first: a stream forgotten while the map is walked makes the kernel start
    // over from the first key, so a key may come twice and the walk is bounded.
    std::vector<stream_key> keys;
    std::set<uint64_t> seen;
    stream_key cursor{};
    stream_key next{};
    int result = 0;
    for (int step = 0; step < 4 * KESTRINE_MAX_STREAMS &&
                       (result = bpf_map_get_next_key(mapFd, step == 0 ? nullptr : &cursor, &next)) == 0;
         ++step) {
        if (seen.insert(static_cast<uint64_t>(next.camera) << 16 | next.port).second)
            keys.push_back(next);
        cursor = next;
    }
    if (result != 0 && errno != ENOENT) {
        problem = std::string("cannot list the filter's streams map: ") + std::strerror(errno);
        return false;
    }
    for (const stream_key& key : keys) {
        stream_state state{};
        // Under the stream's lock, so that the counters of one packet are all in or all out.
        if (bpf_map_lookup_elem_flags(mapFd, &key, &state, BPF_F_LOCK) == 0)
            entries.push_back({state.ifindex, CountersOf(key, state)});
        else if (errno != ENOENT) {  // ENOENT: forgotten since it was listed
            problem = std::string("cannot read the filter's streams map: ") + std::strerror(errno);
            return false;
        }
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
