/*
 * Wraps the built-in filter object for tests. The constructor loads it or records why it could
 * not. The Run methods feed one frame at a time through BPF_PROG_TEST_RUN, and the readers look at
 * the streams and channels maps the programs fill. The Run and map methods dereference the object,
 * so callers check problem() first and skip when it is set.
 */
#include "tests/xdpfilter/LoadedFilter.h"

#include "xdpfilter/bpf/stream_maps.h"

#include <bpf/bpf.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

LoadedFilter::LoadedFilter()
{
    // Without root no object is made, and problem_ names the uid so the test can skip.
    if (::geteuid() != 0) {
        problem_ = "loading a BPF program needs root (this test runs as uid " + std::to_string(::geteuid()) + ")";
        return;
    }
    object_ = FilterObject::BuiltIn(problem_);
    // If loading fails, object_ is emptied and problem_ keeps the reason Load was given to fill.
    if (object_ && !object_->Load(problem_))
        object_.reset();
}

LoadedFilter::Outcome LoadedFilter::RunXdp(const GvspFrames::Bytes& frame) const
{
    // Leaves 256 spare bytes in case the program grows the frame. data_size_out is the capacity
    // going in and the size the kernel wrote coming out.
    GvspFrames::Bytes out(frame.size() + 256);
    LIBBPF_OPTS(bpf_test_run_opts, run, .data_in = frame.data(), .data_out = out.data(),
                .data_size_in = static_cast<__u32>(frame.size()), .data_size_out = static_cast<__u32>(out.size()));
    if (bpf_prog_test_run_opts(object_->xdpProgram(), &run) != 0)
        throw std::runtime_error(std::string("XDP test run failed: ") + std::strerror(errno));
    out.resize(run.data_size_out);
    // unchanged holds only when both the length and every byte match the input.
    return {static_cast<int>(run.retval), out == frame};
}

int LoadedFilter::RunTc(const GvspFrames::Bytes& frame) const
{
    // There is no output buffer because only the TC verdict is wanted.
    LIBBPF_OPTS(bpf_test_run_opts, run, .data_in = frame.data(), .data_size_in = static_cast<__u32>(frame.size()));
    if (bpf_prog_test_run_opts(object_->tcProgram(), &run) != 0)
        throw std::runtime_error(std::string("TC test run failed: ") + std::strerror(errno));
    return static_cast<int>(run.retval);
}

// The method is static and takes any program descriptor, so it can time other programs as well as
// this filter's. The kernel reports the mean duration over the repeats.
unsigned LoadedFilter::TimePerRun(int programFd, const GvspFrames::Bytes& frame, int repeat)
{
    LIBBPF_OPTS(bpf_test_run_opts, run, .data_in = frame.data(), .data_size_in = static_cast<__u32>(frame.size()),
                .repeat = repeat);
    if (bpf_prog_test_run_opts(programFd, &run) != 0)
        throw std::runtime_error(std::string("timed test run failed: ") + std::strerror(errno));
    return run.duration;
}

void LoadedFilter::Register(uint32_t camera, uint16_t port) const
{
    using namespace GvspFrames;
    const UdpFlow control{Ipv4(198, 51, 100, 1), 45000, camera, 3956};
    RunTc(UdpFrame(control, WriteReg({{0x0d00, port}})));
    if (!Counters(camera, port))
        throw std::runtime_error("the TC program did not register the stream");
}

std::optional<StreamCounters> LoadedFilter::Counters(uint32_t camera, uint16_t port) const
{
    // Scans every entry in turn; the first with this camera and port wins.
    for (const auto& entry : Streams()) {
        if (entry.counters.camera == camera && entry.counters.port == port)
            return entry.counters;
    }
    return std::nullopt;
}

std::vector<StreamMapReader::Entry> LoadedFilter::Streams() const
{
    std::vector<StreamMapReader::Entry> entries;
    std::string problem;
    if (!StreamMapReader::Read(object_->streamsMap(), entries, problem))
        throw std::runtime_error(problem);
    return entries;
}

std::optional<uint16_t> LoadedFilter::ChannelPort(uint32_t camera, uint32_t channel) const
{
    // The key holds the camera address in network order and the channel as given, and the stored
    // port is converted back to host order. A failed lookup, such as for a channel never written,
    // gives nullopt.
    const channel_key key{htonl(camera), channel};
    channel_state state{};
    if (bpf_map_lookup_elem(object_->channelsMap(), &key, &state) != 0)
        return std::nullopt;
    return ntohs(state.port);
}
