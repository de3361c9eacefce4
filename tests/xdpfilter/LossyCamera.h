#pragma once

#include "tests/host/BackgroundProgram.h"

#include <cstdint>
#include <memory>
#include <string>

// Aravis's fake camera in a network namespace of its own, joined to the test's namespace
// by a veth pair at the given MTU ("kfr0" here with 192.0.2.1/24, "kfc0" there with
// 192.0.2.10/24), and an nftables rule on its side that drops `perMille` of every
// thousand UDP packets not from port 3956 (the stream, never the control channel) and
// counts what it drops. The namespace is held by a process of its own, so no name is
// left behind under /run/netns.
class LossyCamera {
public:
    static constexpr const char* kHostInterface = "kfr0";
    static constexpr const char* kAddress = "192.0.2.10";

    LossyCamera(int mtu, int perMille);
    ~LossyCamera();
    LossyCamera(const LossyCamera&) = delete;
    LossyCamera& operator=(const LossyCamera&) = delete;

    // Empty when ready; else why not.
    const std::string& problem() const { return problem_; }
    // Starts the camera and waits until it answers discovery.
    bool Start();
    void Stop();
    // The packets the rule has dropped; -1 when it cannot be read.
    int64_t Dropped() const;

private:
    bool Step(std::vector<std::string> argv, bool inside);
    std::vector<std::string> Inside(std::vector<std::string> argv) const;

    std::unique_ptr<BackgroundProgram> holder_;
    std::unique_ptr<BackgroundProgram> camera_;
    std::string holderPid_;
    std::string problem_;
};
