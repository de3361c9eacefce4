#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the capture filter has counted on the machine: one entry per adapter it knows, and
// per camera stream seen there. Readers (the transport-layer library, kestrine-check, the
// window) take these from the kernel's maps when they may, else from the file the filter's
// service publishes; both give the same values.
struct StreamCounters {
    uint32_t camera = 0;  // the camera's IPv4 address, host byte order
    uint16_t port = 0;    // the host's UDP port the stream goes to
    uint64_t packets = 0;
    uint64_t bytes = 0;
    uint64_t blocksBegun = 0;
    uint64_t blocksEnded = 0;
    uint64_t leaders = 0;
    uint64_t trailers = 0;
    uint64_t packetsMissing = 0;  // packet ids skipped inside a block
    uint64_t blocksMissing = 0;   // block ids skipped between blocks
    uint64_t packetsLate = 0;     // arrived after a later one, or resent: not counted as new
    // Every packet counts in packets and bytes (whole frames), late ones too; blocks begun
    // are block ids seen, blocks ended those left by their trailer or for a later block. A
    // block whose trailer is lost counts its tail missing by the size of the last complete
    // block; a late packet stays counted as missing where it was skipped.
};

struct AdapterFilter {
    std::string interface;
    bool attached = false;   // our program is attached to the interface now
    uint32_t programId = 0;  // the kernel's id of the attached program, 0 when none
    std::string programName; // its name, ours or another's; "" when none or not known
    std::vector<StreamCounters> streams;
};

struct FilterSnapshot {
    bool installed = false;
    std::vector<AdapterFilter> adapters;
};
