#pragma once

#include "tests/xdpfilter/GvspFrames.h"
#include "xdpfilter/FilterObject.h"
#include "xdpfilter/StreamMapReader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The capture filter built into this program, loaded into the kernel but attached nowhere,
// its programs run on crafted frames through BPF_PROG_TEST_RUN. Loading needs root.
class LoadedFilter {
public:
    LoadedFilter();

    // Empty when loaded; else why not (a reason to skip).
    const std::string& problem() const { return problem_; }

    // Runs the XDP program on `frame`: its verdict, and whether the frame came out unchanged.
    struct Outcome {
        int verdict = -1;
        bool unchanged = false;
    };
    Outcome RunXdp(const GvspFrames::Bytes& frame) const;
    // Runs the TC egress program; its verdict.
    int RunTc(const GvspFrames::Bytes& frame) const;
    // Runs a program `repeat` times on `frame` in the kernel; the kernel's mean time per run in ns.
    static unsigned TimePerRun(int programFd, const GvspFrames::Bytes& frame, int repeat);

    // A stream registered by the TC program, from the host's write of SCP0.
    void Register(uint32_t camera, uint16_t port) const;
    std::optional<StreamCounters> Counters(uint32_t camera, uint16_t port) const;
    std::vector<StreamMapReader::Entry> Streams() const;
    std::optional<uint16_t> ChannelPort(uint32_t camera, uint32_t channel) const;

    const FilterObject& object() const { return *object_; }

private:
    std::unique_ptr<FilterObject> object_;
    std::string problem_;
};
