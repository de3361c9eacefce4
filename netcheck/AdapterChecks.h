#pragma once

#include "netcheck/Check.h"
#include "netcheck/InterfaceList.h"

#include <string>
#include <vector>

// The network checks of the adapter rows that are interfaces of this machine (host mode).
// Which rows those are the transport layer says (its binding's host interface), never the
// row's name: a simulated adapter may be named like an interface of this machine.
class AdapterChecks {
public:
    struct Adapter {
        std::string interfaceName;
        std::vector<Check> checks;
    };

    // Whether the window warns about the interface's settings after a rebuild of the list:
    // when it can carry a camera (InterfaceList::CarriesCameras, read in `up`) whether or not
    // one answered, and when a camera is behind it anyway.
    static bool Watched(const std::string& interfaceName, const std::vector<InterfaceList::Entry>& up,
                        bool cameraBehind);

    // The checks of the interfaces, in the given order. One that is gone by the time it is
    // read is left out.
    static std::vector<Adapter> Of(const std::vector<std::string>& interfaceNames);

    // One log line per check that warns or fails, without a line end, valid UTF-8 whatever
    // the interface is called:
    // "Warning: adapter eth0: MTU 1500 (device maximum 9216); recommended 9000 (sudo ip link
    // set dev eth0 mtu 9000). Jumbo frames carry ... To keep it after a restart: ...", the
    // last sentence where the check knows how the fix lasts.
    static std::vector<std::string> Warnings(const Adapter& adapter);
};
