#include "netcheck/AdapterInterface.h"

#include <net/if.h>

namespace AdapterInterface {

std::optional<std::string> Of(const std::string& adapterName)
{
    const std::string name = adapterName.substr(0, adapterName.find(" ("));
    if (name.empty() || name.size() >= IF_NAMESIZE || ::if_nametoindex(name.c_str()) == 0)
        return std::nullopt;
    return name;
}

}  // namespace AdapterInterface
