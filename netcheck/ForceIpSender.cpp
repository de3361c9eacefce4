/*
 * Gives a camera a new address with a GVCP FORCEIP command broadcast on one interface, waits for
 * its acknowledgement, then confirms with a discovery broadcast that the camera answers from that
 * address. OpenOn makes a nonblocking broadcast socket tied to the device, and Broadcast sends to
 * the GVCP port at 255.255.255.255. Receiver yields only datagrams from the GVCP port, up to a
 * deadline. Send and Confirmed share one socket and one deadline, so confirmation gets only the
 * time the acknowledgement left. Request ids come from one process-wide counter.
 */
#include "netcheck/ForceIpSender.h"

#include "gvcp/GvcpAck.h"
#include "gvcp/GvcpForceIp.h"
#include "netcheck/AddressProposal.h"
#include "text/ShellWord.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Each send but the last waits timeout/3; the last waits until the deadline. With 1500 ms, sends
// go out near 0, 500 and 1000 ms.
constexpr int kSends = 3;

// Never 0, and different from the last one, so that a late answer to an earlier command or
// discovery is not taken for an answer to this one.
uint16_t NextRequestId()
{
    // The counter is seeded from the process id so that separate processes tend to start at
    // different ids. Being atomic, it gives concurrent callers distinct values. Truncation to 16
    // bits wraps it: a counter value of 65536 yields 0, which is skipped, and 65537 yields 1.
    static std::atomic<uint32_t> next{static_cast<uint32_t>(::getpid()) * 31u};
    uint16_t id = 0;
    while (id == 0)
        id = static_cast<uint16_t>(next.fetch_add(1));
    return id;
}

// A UDP socket on the interface that may send broadcasts; -1 with errno set otherwise.
int OpenOn(const std::string& interface)
{
    // The socket is nonblocking, so recvfrom returns EAGAIN rather than waiting; Receiver waits in
    // poll instead.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    // Bound to any address and port 0, so the kernel picks the port that answers are sent back to.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, interface.c_str(), static_cast<socklen_t>(interface.size())) !=
            0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // errno is saved because close may overwrite it, and the caller reports strerror(errno).
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

void Broadcast(int fd, const uint8_t* data, size_t size)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    to.sin_port = htons(Gvcp::kPort);
    ::sendto(fd, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// The GVCP datagrams arriving on one socket until a deadline.
class Receiver {
public:
    explicit Receiver(int fd) : fd_(fd) {}

    // The next datagram from the GVCP port, into the buffer; false at the deadline.
    bool Next(Clock::time_point deadline, size_t& size)
    {
        // The clock is reread on every pass, and datagrams from other ports are skipped without
        // waiting. A steady stream of datagrams therefore still ends at the deadline.
        for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t got = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
            if (got >= 0) {
                if (from.sin_family == AF_INET && ntohs(from.sin_port) == Gvcp::kPort) {
                    size = static_cast<size_t>(got);
                    sender = ntohl(from.sin_addr.s_addr);
                    return true;
                }
                continue;
            }
            // ECONNREFUSED is treated as passing, like EAGAIN; any other error ends the wait as if
            // the deadline had come.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNREFUSED)
                return false;
            pollfd ready{fd_, POLLIN, 0};
            // The extra millisecond covers truncation: 0.4 ms left becomes 0, which would make
            // poll return at once and the loop spin. poll's result is not needed, since the loop
            // checks the clock again.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            ::poll(&ready, 1, static_cast<int>(left));
        }
        return false;
    }

    uint8_t buffer[2048];
    uint32_t sender = 0;  // the address the last datagram came from, host byte order

private:
    int fd_;
};

// Whether the camera with the request's MAC answers discovery from the requested address:
// the datagram must come from it, since what the answer claims inside proves nothing.
bool Confirmed(int fd, const ForceIpSender::Request& request, Clock::time_point deadline)
{
    // A fresh id, so that the FORCEIP acknowledgement and older discovery answers do not parse as
    // answers to this discovery.
    const uint16_t requestId = NextRequestId();
    const auto command = Gvcp::DiscoveryCommand(requestId);
    Broadcast(fd, command.data(), command.size());
    Receiver receiver(fd);
    size_t size = 0;
    while (receiver.Next(deadline, size)) {
        const auto ack = GvcpAck::Parse(receiver.buffer, size, requestId);
        // The MAC, the address the answer claims and the address the datagram actually came from
        // must all match the request.
        if (ack && ack->mac == request.mac && ack->currentIp == request.ip && receiver.sender == request.ip)
            return true;
    }
    return false;
}

}  // namespace

std::string ForceIpSender::Result::text() const
{
    // Room for "0x", four hex digits and the terminator; a uint16_t never needs more than four
    // digits.
    char statusText[8];
    std::snprintf(statusText, sizeof statusText, "0x%04x", status);
    switch (outcome) {
    case Outcome::Acknowledged:
        return "acknowledged";
    case Outcome::NoAnswer:
        return "no answer";
    case Outcome::ErrorStatus:
        return std::string("refused with error status ") + statusText;
    case Outcome::NotConfirmed:
        return "acknowledged, but the camera does not answer from the new address";
    case Outcome::Failed:
        break;
    }
    return "not sent: " + detail;
}

ForceIpSender::Result ForceIpSender::Send(const Request& request, std::chrono::milliseconds timeout)
{
    Result result;
    const int fd = OpenOn(request.interface);
    if (fd < 0) {
        result.detail = "cannot send through " + request.interface + ": " + std::strerror(errno);
        return result;
    }
    const uint16_t requestId = NextRequestId();
    GvcpForceIp forceIp;
    forceIp.mac = request.mac;
    forceIp.ip = request.ip;
    forceIp.subnetMask = request.subnetMask;
    forceIp.gateway = request.gateway;
    const auto command = forceIp.Command(requestId);
    const auto deadline = Clock::now() + timeout;
    Receiver receiver(fd);
    // Set only after the socket opened, so Failed remains only for socket errors.
    result.outcome = Outcome::NoAnswer;
    std::optional<uint16_t> status;
    for (int send = 1; send <= kSends && !status; ++send) {
        Broadcast(fd, command.data(), command.size());
        const auto resendAt = send == kSends ? deadline : Clock::now() + timeout / kSends;
        // The wait ends on the first datagram that parses as this command's acknowledgement; that
        // also stops the resends. Datagrams that do not parse are skipped.
        for (size_t size = 0; !status && receiver.Next(std::min(resendAt, deadline), size);)
            status = GvcpForceIp::ParseAck(receiver.buffer, size, requestId);
    }
    if (status && *status != Gvcp::kStatusSuccess) {
        result.outcome = Outcome::ErrorStatus;
        result.status = *status;
    } else if (status) {
        // With a 1500 ms timeout and an acknowledgement at 1400 ms, confirmation has only 100 ms.
        result.outcome = Confirmed(fd, request, deadline) ? Outcome::Acknowledged : Outcome::NotConfirmed;
    }
    ::close(fd);
    return result;
}

std::string ForceIpSender::NoAnswerAdvice(const std::string& interface, const std::optional<Ipv4Network>& camera,
                                          const std::vector<uint32_t>& taken)
{
    // The camera's own address joins the taken ones passed to Propose.
    std::vector<uint32_t> others = taken;
    if (camera)
        others.push_back(camera->address);
    const auto free = camera ? AddressProposal::Propose(*camera, others) : std::nullopt;
    // Without a known camera network or a proposal, the command keeps the placeholder
    // ADDRESS/PREFIX, and the sentence tells what to put there.
    const std::string address = free ? Ipv4Network{*free, camera->prefix}.text() : "ADDRESS/PREFIX";
    return "Check the camera's power and cable. If it is on and still does not answer, give adapter " + interface +
           " a second address in the camera's network" + (free ? "" : " (a free ADDRESS there with its PREFIX)") +
           ", through which the camera can be reached as it is: sudo ip addr add " + address + " dev " +
           ShellWord::Quoted(interface);
}

std::optional<std::array<uint8_t, 6>> ForceIpSender::ParseMac(const std::string& text)
{
    std::array<uint8_t, 6> mac{};
    // 17 characters are six hex pairs and five separators. The separators may mix ':' and '-', so
    // "00-11:1c-f0:12-34" is accepted.
    if (text.size() != 17)
        return std::nullopt;
    for (size_t i = 0; i < mac.size(); ++i) {
        const std::string pair = text.substr(i * 3, 2);
        if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
            (i < 5 && text[i * 3 + 2] != ':' && text[i * 3 + 2] != '-'))
            return std::nullopt;
        // The pair has just been checked to be two hex digits, so stoul sees a valid number no
        // larger than 255.
        mac[i] = static_cast<uint8_t>(std::stoul(pair, nullptr, 16));
    }
    return mac;
}

std::string ForceIpSender::MacText(const std::array<uint8_t, 6>& mac)
{
    // 17 characters plus the terminator.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}
