#pragma once

#include "netcheck/Ipv4Network.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Gives a camera a new IP configuration with GVCP FORCEIP_CMD: sent by broadcast to the
// GVCP port from a socket bound to one interface (SO_BINDTODEVICE), so that it reaches a
// camera whatever its address, through that interface only.
//
// Every datagram that comes back is untrusted: only an 8-byte FORCEIP_ACK from the GVCP
// port with this command's ack_id counts (GvcpForceIp::ParseAck). An acknowledgement with
// an error status ends the wait with that status. One with success is believed only when
// the camera with the MAC address then answers a discovery from the new address, so that
// an acknowledgement from another device changes nothing. The command is sent again, up
// to three times, while nothing has answered; all waiting ends at the timeout however many
// datagrams arrive, and nothing received is kept beyond one buffer.
class ForceIpSender {
public:
    struct Request {
        std::string interface;
        std::array<uint8_t, 6> mac{};
        uint32_t ip = 0;  // host byte order
        uint32_t subnetMask = 0;
        uint32_t gateway = 0;
    };
    enum class Outcome { Acknowledged, NoAnswer, ErrorStatus, NotConfirmed, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        uint16_t status = 0;  // of an ErrorStatus
        std::string detail;   // why it Failed
        // One sentence for the log and the command line, such as "acknowledged" or "no answer
        // within 1000 ms".
        std::string text() const;
    };

    static constexpr std::chrono::milliseconds kDefaultTimeout{1500};

    static Result Send(const Request& request, std::chrono::milliseconds timeout = kDefaultTimeout);

    // What to try after no answer: the camera's power and cable, or giving the adapter a
    // second address in the camera's network (`camera`: its address and prefix, when known;
    // `taken`: addresses the adapter's should not be), with the command that does it.
    static std::string NoAnswerAdvice(const std::string& interface, const std::optional<Ipv4Network>& camera,
                                      const std::vector<uint32_t>& taken = {});

    // "00:11:1c:f0:12:34" (or with '-'); none for anything else.
    static std::optional<std::array<uint8_t, 6>> ParseMac(const std::string& text);
    static std::string MacText(const std::array<uint8_t, 6>& mac);
};
