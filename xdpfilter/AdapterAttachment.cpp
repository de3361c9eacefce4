/*
 * Attaches and detaches the capture filter's two programs on one interface, opening each from the
 * pins that FilterPins names. Attach first reads what the kernel already has at the XDP hook and
 * at the filter's TC egress place. It refuses an interface with a foreign XDP program, adds only
 * what is missing, and takes back an XDP link it made in the same call when the TC part fails.
 * Detach handles the XDP part first and the TC part only after that succeeds, recognizing the
 * filter by its pinned link or its program name.
 */
#include "xdpfilter/AdapterAttachment.h"

#include "xdpfilter/AttachedProgram.h"
#include "xdpfilter/FilterPaths.h"
#include "xdpfilter/LibbpfLog.h"

#include <bpf/bpf.h>
#include <bpf/libbpf.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string ErrorText(int error)
{
    // libbpf calls return a negative errno, while other sources give a positive one; either sign
    // gives the same text.
    return std::strerror(error < 0 ? -error : error);
}

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        // A negative fd, such as a failed bpf_obj_get or bpf_link_create gives, is never closed.
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Copying is deleted so that no two objects ever close the same fd.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

AdapterAttachment::AdapterAttachment(FilterPins pins) : pins_(std::move(pins)) {}

FilterResult AdapterAttachment::Attach(const std::string& name, unsigned ifindex) const
{
    const AttachedProgram before = AttachedProgram::Xdp(ifindex);
    // A program with the filter's name counts as already attached, so Attach on an enabled
    // interface goes on only to make sure of the TC part.
    if (before.id != 0 && !before.Is(FilterNames::kXdpProgram))
        return FilterResult::Failed(name + " has another XDP program attached: " + before.Describe() +
                                    "; the capture filter is not attached there, and that program is left as it is");
    if (before.id == 0) {
        const FilterResult xdp = AttachXdp(name, ifindex);
        if (!xdp.ok)
            return xdp;
    }
    const FilterResult tc = AttachTc(name, ifindex);
    // Only an XDP link made in this very call is taken back; one that was there before stays.
    if (!tc.ok && before.id == 0) {
        std::string ignored;
        // A failure to detach here is not reported; the TC error is what the caller sees.
        DetachXdp(ifindex, ignored);  // all or nothing
    }
    return tc.ok ? FilterResult::Done("the capture filter is enabled on " + name) : tc;
}

FilterResult AdapterAttachment::AttachXdp(const std::string& name, unsigned ifindex) const
{
    // Both descriptors close on every return; the program lives on through its pin.
    const Descriptor program(bpf_obj_get(pins_.XdpProgram().c_str()));
    if (program.get() < 0)
        return FilterResult::Failed("cannot open the installed filter " + pins_.XdpProgram() + ": " +
                                    std::strerror(errno));
    const Descriptor link(bpf_link_create(program.get(), static_cast<int>(ifindex), BPF_XDP, nullptr));
    if (link.get() < 0)
        return FilterResult::Failed("cannot attach the capture filter to " + name + ": " + std::strerror(errno));
    // Pinned, the link outlives this process; closing it unpinned would detach it again.
    if (bpf_obj_pin(link.get(), pins_.XdpLink(ifindex).c_str()) != 0)
        return FilterResult::Failed("cannot pin the capture filter's link to " + name + " at " +
                                    pins_.XdpLink(ifindex) + ": " + std::strerror(errno));
    return FilterResult::Done("");
}

FilterResult AdapterAttachment::AttachTc(const std::string& name, unsigned ifindex) const
{
    const AttachedProgram before = AttachedProgram::TcEgress(ifindex);
    // Finding the filter's own program already there makes this part a no-op, so a repeated Attach
    // succeeds.
    if (before.Is(FilterNames::kTcProgram))
        return FilterResult::Done("");
    if (before.id != 0)
        return FilterResult::Failed(name + " has another program at the capture filter's place on its egress hook: " +
                                    before.Describe());
    const Descriptor program(bpf_obj_get(pins_.TcProgram().c_str()));
    if (program.get() < 0)
        return FilterResult::Failed("cannot open the installed filter " + pins_.TcProgram() + ": " +
                                    std::strerror(errno));
    const LibbpfLog log;
    // bpf_tc_hook_create makes the clsact qdisc; -EEXIST means one is there already, and the
    // program is added to it.
    LIBBPF_OPTS(bpf_tc_hook, hook, .ifindex = static_cast<int>(ifindex), .attach_point = BPF_TC_EGRESS);
    const int made = bpf_tc_hook_create(&hook);
    LIBBPF_OPTS(bpf_tc_opts, place, .prog_fd = program.get(), .handle = TcPlace::kHandle,
                .priority = TcPlace::kPriority);
    // If creating the hook fails with anything other than -EEXIST, that error is reported and
    // bpf_tc_attach is not tried.
    const int error = made != 0 && made != -EEXIST ? made : bpf_tc_attach(&hook, &place);
    if (error != 0)
        return FilterResult::Failed("cannot attach the capture filter to the egress of " + name + ": " +
                                    ErrorText(error) + log.Tail());
    return FilterResult::Done("");
}

FilterResult AdapterAttachment::Detach(const std::string& name, unsigned ifindex) const
{
    std::string problem;
    // Because of the short-circuit, when the XDP part fails the TC part is left as it is and only
    // the first problem is reported.
    if (!DetachXdp(ifindex, problem) || !DetachTc(ifindex, problem))
        return FilterResult::Failed("cannot take the capture filter off " + name + ": " + problem);
    return FilterResult::Done("the capture filter is disabled on " + name);
}

bool AdapterAttachment::DetachXdp(unsigned ifindex, std::string& problem) const
{
    const std::string pin = pins_.XdpLink(ifindex);
    if (::access(pin.c_str(), F_OK) == 0) {
        const Descriptor link(bpf_obj_get(pin.c_str()));
        // errno names whichever of the three steps failed; the pin is removed only after the link
        // has been detached.
        if (link.get() < 0 || bpf_link_detach(link.get()) != 0 || ::unlink(pin.c_str()) != 0) {
            problem = "its link " + pin + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    // Attached without a link of ours (by an older install, or by hand): still ours by name.
    if (AttachedProgram::Xdp(ifindex).Is(FilterNames::kXdpProgram)) {
        // Flags 0 with no expected id takes off whatever XDP program the interface has; the name
        // check just above makes that the filter's.
        const int error = bpf_xdp_detach(static_cast<int>(ifindex), 0, nullptr);
        if (error != 0) {
            problem = "its XDP program: " + ErrorText(error);
            return false;
        }
    }
    return true;
}

bool AdapterAttachment::DetachTc(unsigned ifindex, std::string& problem) const
{
    // Nothing there, or another program at the filter's handle and priority, counts as done; the
    // clsact qdisc itself is never removed.
    if (!AttachedProgram::TcEgress(ifindex).Is(FilterNames::kTcProgram))
        return true;
    const LibbpfLog log;
    LIBBPF_OPTS(bpf_tc_hook, hook, .ifindex = static_cast<int>(ifindex), .attach_point = BPF_TC_EGRESS);
    LIBBPF_OPTS(bpf_tc_opts, place, .handle = TcPlace::kHandle, .priority = TcPlace::kPriority);
    const int error = bpf_tc_detach(&hook, &place);
    if (error != 0)
        problem = "its egress program: " + ErrorText(error) + log.Tail();
    return error == 0;
}
