#pragma once

#include <optional>
#include <string>

// The machine's network interface behind an adapter row, when there is one. In host mode
// an adapter is named after its interface, with its addresses in parentheses
// ("eth0 (192.0.2.2, fd00::2)"); a simulated adapter names no interface of this machine.
namespace AdapterInterface {

std::optional<std::string> Of(const std::string& adapterName);

}  // namespace AdapterInterface
