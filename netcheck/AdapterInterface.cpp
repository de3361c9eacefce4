#include "netcheck/AdapterInterface.h"

#include <net/if.h>

namespace AdapterInterface {

std::optional<std::string> Of(const std::string& adapterName)
{
    const std::string name = adapterName.substr(0, adapterName.find(" ("));
    // The kernel allows no blank or slash in an interface's name: such names (the simulated
    // adapters' "Port 1") are told apart without a system call per row.
    if (name.empty() || name.size() >= IF_NAMESIZE || name.find_first_of(" \t\n/") != std::string::npos ||
        ::if_nametoindex(name.c_str()) == 0)
        return std::nullopt;
    return name;
}

}  // namespace AdapterInterface
