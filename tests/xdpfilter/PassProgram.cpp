/*
 * Loads a two-instruction XDP program that returns XDP_PASS. AttachTo also attaches it to an
 * interface by index and then closes the descriptor.
 */
#include "tests/xdpfilter/PassProgram.h"

#include <bpf/bpf.h>
#include <bpf/libbpf.h>
#include <linux/bpf.h>

#include <net/if.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int PassProgram::Load(const char* name, std::string& problem)
{
    bpf_insn instructions[2] = {};
    instructions[0].code = BPF_ALU64 | BPF_MOV | BPF_K;  // r0 = XDP_PASS
    instructions[0].imm = XDP_PASS;
    instructions[1].code = BPF_JMP | BPF_EXIT;
    // Loads under the GPL license with no options. A negative fd means failure, with errno's text
    // in problem.
    const int fd = bpf_prog_load(BPF_PROG_TYPE_XDP, name, "GPL", instructions, 2, nullptr);
    if (fd < 0)
        problem = std::string("cannot load an XDP program: ") + std::strerror(errno);
    return fd;
}

bool PassProgram::AttachTo(const std::string& interfaceName, const char* name, std::string& problem)
{
    const int fd = Load(name, problem);
    if (fd < 0)
        return false;
    // The attachment keeps the program loaded, so the descriptor is closed whether or not the
    // attach succeeded. The error comes back negated.
    const int error = bpf_xdp_attach(static_cast<int>(::if_nametoindex(interfaceName.c_str())), fd, 0, nullptr);
    ::close(fd);
    if (error != 0)
        problem = "cannot attach an XDP program to " + interfaceName + ": " + std::strerror(-error);
    return error == 0;
}
