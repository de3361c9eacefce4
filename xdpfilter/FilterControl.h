#pragma once

#include "xdpfilter/FilterPaths.h"
#include "xdpfilter/FilterPins.h"
#include "xdpfilter/FilterRecord.h"
#include "xdpfilter/FilterResult.h"

#include <string>

// The privileged operations on the capture filter, as the helper runs them (root): each
// takes the filter's lock, acts on the kernel and keeps the record of what a restart must
// restore. Nothing is changed before the inputs have been checked.
class FilterControl {
public:
    explicit FilterControl(FilterPaths paths = FilterPaths::FromEnvironment());

    // Loads the filter object from `folder` ("" for the package's own folder) and pins it,
    // replacing an installed one, attaches it to the adapters it was enabled on before, and
    // enables the service that restores it after a restart. The folder and the object are
    // checked (TrustedFolder) and the object loaded before anything installed is removed.
    FilterResult Install(const std::string& folder);
    // Takes the filter off every adapter, unpins it and disables the service.
    FilterResult Remove();
    // Attaches the installed filter to an interface; refused where another XDP program is.
    FilterResult Enable(const std::string& interfaceName);
    FilterResult Disable(const std::string& interfaceName);
    // After a restart: loads the filter again from where it was installed from (when the
    // record says it is installed and the kernel has it not), then as Reattach.
    FilterResult Restore();
    // Attaches the installed filter to every recorded adapter that exists and lacks it; does
    // nothing while another change holds the lock (the next try comes soon).
    FilterResult Reattach();

    const FilterPaths& paths() const { return paths_; }

private:
    FilterResult LoadFrom(const std::string& folder, FilterRecord& record);
    FilterResult ReattachLocked(const FilterRecord& record);
    FilterResult Teardown();
    FilterResult Record(const FilterRecord& record, const FilterResult& done);

    FilterPaths paths_;
    FilterPins pins_;
};
