#pragma once

#include <string>
#include <vector>

// The commands the network checks print for an adapter's ring, interrupt moderation and
// MTU where these need changing: the fixes of loss in the adapter. A name that is no
// interface (any more) has none.
namespace CheckFixes {

std::vector<std::string> Of(const std::string& interface);

}  // namespace CheckFixes
