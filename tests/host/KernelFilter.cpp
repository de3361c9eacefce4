/*
 * Installs the kernel capture filter once the scratch folder exists and keeps any failure in
 * problem_ so a test can skip with it. The destructor removes the filter only when the scratch
 * folder came up.
 */
#include "tests/host/KernelFilter.h"

#include "xdpfilter/FilterControl.h"

KernelFilter::KernelFilter()
{
    if (!scratch_.problem().empty()) {
        problem_ = "host mode's driver is the kernel's capture filter, and " + scratch_.problem();
        return;
    }
    const FilterResult installed = FilterControl().Install(KESTRINE_FILTER_FOLDER);
    if (!installed.ok)
        problem_ = "the capture filter could not be installed: " + installed.text;
}

// Removed before its file system goes with the scratch folder.
KernelFilter::~KernelFilter()
{
    if (scratch_.problem().empty())
        FilterControl().Remove();
}

std::string KernelFilter::Enable(const std::string& interfaceName) const
{
    const FilterResult enabled = FilterControl().Enable(interfaceName);
    return enabled.ok ? "" : enabled.text;
}
