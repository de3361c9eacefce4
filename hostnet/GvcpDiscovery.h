#pragma once

#include "gvcp/GvcpAck.h"
#include "hostnet/HostInterfaces.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// GigE Vision device discovery as the stand-in device-manager library does it on a rescan.
//
// Through each interface given, one UDP socket (bound to the interface with SO_BINDTODEVICE
// where the system allows, else to the interface's first IPv4 address) sends one
// DISCOVERY_CMD to the GVCP port of
//   - a loopback interface: each of its own IPv4 addresses;
//   - a broadcast interface: the broadcast address of each of its IPv4 networks, and, when
//     the socket is bound to the interface, the limited broadcast 255.255.255.255 too (which
//     then leaves through that interface only): cameras listen for discovery on that address
//     (Aravis's fake camera only there) and answer it even from outside the subnet;
//   - any other interface (down, without IPv4, point-to-point): nothing.
// Then it collects DISCOVERY_ACKs until the timeout. Only datagrams from the GVCP port that
// parse as an acknowledgement of this request count (GvcpAck::Parse); anything else on the
// sockets is read and dropped. A camera is keyed by its MAC address and serial number
// together (Aravis's fake cameras all have MAC 00:00:00:00:00:00), so a camera answering
// through two interfaces is one camera with both interface GUIDs.
class GvcpDiscovery {
public:
    struct Camera {
        std::string key;  // "<mac>/<serial>"
        GvcpAck ack;      // the first acknowledgement received
        std::vector<std::string> interfaceGuids;  // in the order of the interfaces given
    };

    // At most this many cameras are kept from one discovery; more are dropped, and counted
    // (by key, up to kMaxLeftOutCounted) so that the caller can say how many.
    static constexpr size_t kMaxCameras = 512;
    static constexpr size_t kMaxLeftOutCounted = 65536;

    // The cameras that answered, ordered by key; `leftOut`, when given, receives how many
    // more answered and were dropped. Never touches an interface not given.
    static std::vector<Camera> Run(const std::vector<HostInterface>& interfaces, std::chrono::milliseconds timeout,
                                   uint16_t port = Gvcp::kPort, size_t* leftOut = nullptr);

    // The req_id of the next discovery: never 0, different from the last one.
    static uint16_t NextRequestId();
};
