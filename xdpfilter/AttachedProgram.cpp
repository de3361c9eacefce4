/*
 * Asks the kernel which BPF program sits at an interface's XDP hook or at the filter's TC egress
 * place, and looks up its name by id. A failed query reports id 0, and NameOf gives "" rather than
 * failing. Callers therefore compare with Is and print with Describe.
 */
#include "xdpfilter/AttachedProgram.h"

#include "xdpfilter/LibbpfLog.h"

#include <bpf/bpf.h>
#include <bpf/libbpf.h>

#include <unistd.h>

AttachedProgram AttachedProgram::Xdp(unsigned ifindex)
{
    LIBBPF_OPTS(bpf_xdp_query_opts, query);
    AttachedProgram program;
    if (bpf_xdp_query(static_cast<int>(ifindex), 0, &query) != 0)
        return program;
    // With programs in several modes at once the kernel names none as the one.
    for (const uint32_t id : {query.prog_id, query.drv_prog_id, query.skb_prog_id, query.hw_prog_id}) {
        // The first nonzero id wins, in the order prog_id, driver, generic, offloaded.
        if (id != 0) {
            program.id = id;
            break;
        }
    }
    program.name = NameOf(program.id);
    return program;
}

AttachedProgram AttachedProgram::TcEgress(unsigned ifindex)
{
    LIBBPF_OPTS(bpf_tc_hook, hook, .ifindex = static_cast<int>(ifindex), .attach_point = BPF_TC_EGRESS);
    LIBBPF_OPTS(bpf_tc_opts, place, .handle = TcPlace::kHandle, .priority = TcPlace::kPriority);
    AttachedProgram program;
    const LibbpfLog quiet;  // the kernel's "not found" when nothing is there is no news
    if (bpf_tc_query(&hook, &place) == 0) {
        program.id = place.prog_id;
        program.name = NameOf(program.id);
    }
    return program;
}

std::string AttachedProgram::NameOf(uint32_t id)
{
    if (id == 0)
        return "";
    // Without the privilege to get an fd by id, the name stays empty and Is never matches.
    const int fd = bpf_prog_get_fd_by_id(id);
    if (fd < 0)
        return "";
    bpf_prog_info info{};
    uint32_t size = sizeof info;
    const bool read = bpf_obj_get_info_by_fd(fd, &info, &size) == 0;
    ::close(fd);
    return read ? info.name : "";
}

std::string AttachedProgram::Describe() const
{
    // For example, id 42 with no name gives "a program with id 42".
    return name.empty() ? "a program with id " + std::to_string(id) : name + " (id " + std::to_string(id) + ")";
}
