#pragma once

#include "xdpfilter/FilterPins.h"
#include "xdpfilter/FilterResult.h"

#include <string>

// The capture filter on one interface: its XDP program by a bpf_link pinned under the
// filter's links, and its TC program on the egress hook (in a clsact qdisc), from the
// programs pinned when it was installed. An interface with another XDP program is left
// alone.
class AdapterAttachment {
public:
    explicit AdapterAttachment(FilterPins pins);

    FilterResult Attach(const std::string& name, unsigned ifindex) const;
    // Takes both programs off (those of the filter only); "not attached" is no failure.
    FilterResult Detach(const std::string& name, unsigned ifindex) const;

private:
    FilterResult AttachXdp(const std::string& name, unsigned ifindex) const;
    FilterResult AttachTc(const std::string& name, unsigned ifindex) const;
    bool DetachXdp(unsigned ifindex, std::string& problem) const;
    bool DetachTc(unsigned ifindex, std::string& problem) const;

    FilterPins pins_;
};
