#pragma once

#include "tests/host/FilterScratch.h"

#include <string>

// The capture filter installed in the kernel for a test. In host mode the driver is the
// kernel's filter, so a test that wants the machine's interfaces listed as bindings installs
// it first (as root only). It lives on a BPF file system mounted for it alone, its record
// and published state in a folder of its own, all named through the environment the filter
// reads, so that it never meets the machine's filter or another test program's. The
// destructor removes it, which takes it off every interface.
class KernelFilter {
public:
    KernelFilter();
    ~KernelFilter();
    KernelFilter(const KernelFilter&) = delete;
    KernelFilter& operator=(const KernelFilter&) = delete;

    // Empty when the filter is installed; else why not (a test skips with it).
    const std::string& problem() const { return problem_; }
    // Attaches the filter to an interface: "" when done, else why not.
    std::string Enable(const std::string& interfaceName) const;

private:
    FilterScratch scratch_;
    std::string problem_;
};
