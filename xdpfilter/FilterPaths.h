#pragma once

#include <string>

// Where the capture filter keeps its things on the machine. The defaults are the package's;
// tests point each elsewhere through the environment (pkexec clears it, so the privileged
// helper always uses the defaults when a user runs it through pkexec).
struct FilterPaths {
    std::string pinRoot;      // KESTRINE_FILTER_PIN_ROOT, default /sys/fs/bpf/kestrine
    std::string stateFile;    // KESTRINE_FILTER_STATE, default /var/lib/kestrine/filter-state.json
    std::string publishFile;  // KESTRINE_FILTER_PUBLISH, default /run/kestrine/filter.json

    static FilterPaths FromEnvironment();
    // The folder the filter object is installed from when none is given: lib/kestrine/filter
    // beside this program's bin/ folder, as the package lays it out.
    static std::string PackageFolder();
    // The same beside the bin/ folder `programFolder`.
    static std::string PackageFolderOf(const std::string& programFolder);
    // The folder of the running program, without a trailing slash.
    static std::string ProgramFolder();
};

namespace FilterNames {
// The programs' names in the kernel (at most 15 characters): how an attached program is
// recognised as the capture filter.
inline constexpr const char* kXdpProgram = "kestrine_xdp";
inline constexpr const char* kTcProgram = "kestrine_tc";
inline constexpr const char* kObjectFile = "kestrine-filter.bpf.o";
inline constexpr const char* kHelperProgram = "kestrine-filter";
inline constexpr const char* kServiceUnit = "kestrine-filter.service";
}  // namespace FilterNames
