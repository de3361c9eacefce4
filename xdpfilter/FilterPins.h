#pragma once

#include <string>
#include <vector>

// The capture filter's pins on a BPF file system: under the root, the two programs and two
// maps, and in links/ one XDP link per interface it is attached to (xdp-<ifindex>). Pins
// do not survive a restart; the filter's service loads and attaches it again.
class FilterPins {
public:
    explicit FilterPins(std::string root);

    const std::string& root() const { return root_; }
    std::string XdpProgram() const;
    std::string TcProgram() const;
    std::string Streams() const;
    std::string Channels() const;
    std::string LinkFolder() const;
    std::string XdpLink(unsigned ifindex) const;

    // The filter is installed: its XDP program is pinned (pinned last, unpinned first).
    bool Installed() const;
    // The interfaces with an XDP link pinned, by index.
    std::vector<unsigned> LinkedInterfaces() const;

    // Makes the root and its links folder, first mounting a BPF file system on the root's
    // parent when that is /sys/fs/bpf and none is mounted there yet; any other parent must
    // be one already.
    bool Prepare(std::string& problem) const;
    // Removes the programs' and maps' pins and the folders (links must be gone already).
    bool Unpin(std::string& problem) const;

private:
    std::string root_;
};
