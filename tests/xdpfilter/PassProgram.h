#pragma once

#include <string>

// The smallest XDP program there is, "return XDP_PASS", loaded under a name of the test's
// choice: another's program for the refusal tests, the empty program for the benchmark.
class PassProgram {
public:
    // Its file descriptor, or -1 with `problem`.
    static int Load(const char* name, std::string& problem);
    // Loads it and attaches it to the interface through netlink (as `ip link set xdp`
    // does), where it stays once the descriptor is closed.
    static bool AttachTo(const std::string& interfaceName, const char* name, std::string& problem);
};
