#pragma once

#include <cstdint>
#include <string>

// A BPF program attached to an interface, as the kernel reports it: its id, and its name
// where this process may ask for it (root). An id of 0 means none is attached.
struct AttachedProgram {
    uint32_t id = 0;
    std::string name;

    // The XDP program on the interface (whichever mode it runs in).
    static AttachedProgram Xdp(unsigned ifindex);
    // The program at the capture filter's place (handle and priority) on the TC egress hook.
    static AttachedProgram TcEgress(unsigned ifindex);
    // The name of the program with this id, or "" when it cannot be read.
    static std::string NameOf(uint32_t id);

    bool Is(const char* programName) const { return id != 0 && name == programName; }
    // "NAME (id N)", or "a program with id N" without a name.
    std::string Describe() const;
};

namespace TcPlace {
// Where the capture filter's TC program sits on an interface's egress hook.
inline constexpr uint32_t kHandle = 0x4b53;
inline constexpr uint32_t kPriority = 0x4b53;
}  // namespace TcPlace
