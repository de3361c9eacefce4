#pragma once

#include "lossaccount/LossAccount.h"

#include <optional>
#include <string>
#include <vector>

// The judgement of one stream's interval: where the loss is, what fixes it, and the
// sentence the window and the table show. Pure functions of the counted numbers.
namespace LossVerdict {

LossPlace Place(const StreamLoss& stream);

// `adapterFixes`: the network checks' commands for the stream's adapter that need doing.
std::string Fix(const StreamLoss& stream, const std::vector<std::string>& adapterFixes, std::optional<long> rmemMax);

// "none", "before the host", "adapter", "socket", "not loss".
const char* PlaceName(LossPlace place);

// "camera 192.0.2.7 to eth0 port 50000", or "port 50000" for a socket alone.
std::string StreamName(const StreamLoss& stream);

// What was lost and where, then the fix: the window's line of a losing stream.
std::string Sentence(const StreamLoss& stream);

}  // namespace LossVerdict
