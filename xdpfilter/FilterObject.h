#pragma once

#include <memory>
#include <string>
#include <vector>

struct stream_filter_bpf;

// The capture filter's BPF object: its two programs and two maps, opened through the
// skeleton bpftool made from it, so that a file lacking any of them is refused when opened.
// Either the copy built into this program or an object file from the filter's folder, which
// must be the same program (its maps' layouts are checked against this build's).
class FilterObject {
public:
    static std::unique_ptr<FilterObject> BuiltIn(std::string& problem);
    static std::unique_ptr<FilterObject> FromFile(const std::string& path, std::string& problem);
    ~FilterObject();
    FilterObject(const FilterObject&) = delete;
    FilterObject& operator=(const FilterObject&) = delete;

    // Loads both programs into the kernel (the verifier's log tail in `problem` on failure).
    bool Load(std::string& problem);
    // Pins programs and maps as FilterPins names them; the root folder must exist.
    bool Pin(const std::string& pinRoot, std::string& problem);

    // File descriptors, valid once loaded.
    int xdpProgram() const;
    int tcProgram() const;
    int streamsMap() const;
    int channelsMap() const;

private:
    FilterObject() = default;
    static std::unique_ptr<FilterObject> Open(std::vector<char> elf, const std::string& origin, std::string& problem);

    std::vector<char> elf_;  // libbpf reads the object from here until it is loaded
    std::string origin_;
    stream_filter_bpf* skeleton_ = nullptr;
};
