// The capture filter's cost per packet against the empty XDP program's, both run by the
// kernel through BPF_PROG_TEST_RUN on the same stream packet, in alternation, the side that
// goes first swapping every round. Prints one line on standard output (or, without root,
// one line saying why it cannot run); details on standard error.
#include "bench/Measure.h"
#include "tests/xdpfilter/GvspFrames.h"
#include "tests/xdpfilter/LoadedFilter.h"
#include "tests/xdpfilter/PassProgram.h"

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

constexpr const char* kLine = "filter per packet / empty XDP program per packet, BPF_PROG_TEST_RUN";
constexpr int kRounds = 31;
constexpr int kRunsPerRound = 200000;

using namespace GvspFrames;

constexpr UdpFlow kStream{Ipv4(192, 0, 2, 10), 40000, Ipv4(192, 0, 2, 1), 50000};
constexpr UdpFlow kOther{Ipv4(192, 0, 2, 10), 40000, Ipv4(192, 0, 2, 1), 50001};

int CannotRun(const std::string& why)
{
    std::printf("%s: cannot run (%s)\n", kLine, why.c_str());
    return 0;
}

}  // namespace

int main()
{
    if (::geteuid() != 0)
        return CannotRun("loading BPF programs needs root");
    const LoadedFilter filter;
    if (!filter.problem().empty())
        return CannotRun(filter.problem());
    std::string problem;
    const int empty = PassProgram::Load("empty_xdp", problem);
    if (empty < 0)
        return CannotRun(problem);
    filter.Register(kStream.source, kStream.destinationPort);
    // A payload packet of a registered stream, of the size Aravis sends at MTU 1500. The
    // kernel runs it again and again: after the first it is a packet behind its block,
    // which takes the same lookup, lock and comparisons as a new one.
    const Bytes packet = UdpFrame(kStream, StandardPacket(1, kPayload, 1, 1400));
    const Bytes unregistered = UdpFrame(kOther, StandardPacket(1, kPayload, 1, 1400));
    const auto perPacket = [](int program, const Bytes& frame) {
        return [program, &frame] { return static_cast<double>(LoadedFilter::TimePerRun(program, frame, kRunsPerRound)); };
    };
    const auto stream = Measure::Interleaved(kRounds, perPacket(filter.object().xdpProgram(), packet),
                                             perPacket(empty, packet));
    const auto other = Measure::Interleaved(kRounds, perPacket(filter.object().xdpProgram(), unregistered),
                                            perPacket(empty, unregistered));
    const auto counted = filter.Counters(kStream.source, kStream.destinationPort);
    std::fprintf(stderr, "filter bench: %llu stream packets counted, %llu of them late\n",
                 counted ? static_cast<unsigned long long>(counted->packets) : 0ULL,
                 counted ? static_cast<unsigned long long>(counted->packetsLate) : 0ULL);
    std::printf("%s: %.2f (medians %.1f ns / %.1f ns per packet, a %zu-byte stream payload packet; "
                "an unregistered UDP packet %.1f ns / %.1f ns, ratio %.2f; %d rounds of %d runs)\n",
                kLine, stream.ratio, stream.first, stream.second, packet.size(), other.first, other.second,
                other.ratio, kRounds, kRunsPerRound);
    ::close(empty);
    return 0;
}
