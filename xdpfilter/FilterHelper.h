#pragma once

#include "xdpfilter/FilterResult.h"

#include <string>
#include <vector>

// The privileged operations for any caller: as root they run here (FilterControl); any
// other user runs the helper `kestrine-filter` through pkexec, which asks for an
// administrator's authorisation under the filter's polkit action. A refused or cancelled
// authorisation changes nothing and comes back as a failure that says so.
class FilterHelper {
public:
    // The helper beside this program (bin/kestrine-filter, as the package lays it out), run
    // by /usr/bin/pkexec.
    FilterHelper();
    FilterHelper(std::string helperPath, std::string pkexecPath);

    FilterResult Install(const std::string& folder);  // "" for the package's own folder
    FilterResult Remove();
    FilterResult Enable(const std::string& interfaceName);
    FilterResult Disable(const std::string& interfaceName);

private:
    FilterResult Run(const std::vector<std::string>& arguments);

    std::string helperPath_;
    std::string pkexecPath_;
};
