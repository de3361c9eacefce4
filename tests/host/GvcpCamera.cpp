/*
 * Runs a fake GVCP device inside a network namespace on a thread of its own, answering discovery
 * and FORCEIP commands that arrive on its UDP socket. The constructor blocks until that thread has
 * either opened the socket or recorded why it could not, so `problem()` is settled as soon as
 * construction returns. Serve polls the socket until the destructor sets `stop_`, and hands each
 * well-formed datagram to Answer. Answer either builds a discovery acknowledgement or passes the
 * command to AnswerForceIp, which acts according to `forceIp_`. `address_` and `claimed_` are
 * shared with the test's thread under `mutex_`, and SendTo reads the current address on every
 * send.
 */
#include "tests/host/GvcpCamera.h"

#include "tests/host/GvcpTestPackets.h"
#include "tests/host/HostTestSupport.h"

#include "gvcp/GvcpAck.h"
#include "gvcp/GvcpForceIp.h"
#include "netcheck/Ipv4Network.h"

#include <cerrno>
#include <cstring>
#include <future>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace HostTest {

namespace {

constexpr uint16_t kRefusedStatus = 0x8006;  // a device error status

// A UDP socket on the GVCP port of the namespace `name`, made by a thread that joined it.
int OpenInNamespace(const std::string& name, const std::string& interface, std::string& problem)
{
    // `setns` changes only the calling thread's namespace, which is why this runs on the camera's
    // own thread. The namespace stays joined after its descriptor is closed.
    const int netns = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    // When `open` fails, `setns` is skipped, so `errno` still describes the failed `open`.
    if (netns < 0 || ::setns(netns, CLONE_NEWNET) != 0) {
        problem = "cannot join network namespace " + name + ": " + std::strerror(errno);
        if (netns >= 0)
            ::close(netns);
        return -1;
    }
    ::close(netns);
    // Every step below is in one short-circuit chain, so `errno` in the message comes from
    // whichever step failed first.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(Gvcp::kPort);
    // SO_BROADCAST is needed because SendTo may address 255.255.255.255. SO_BINDTODEVICE limits
    // the socket to the camera's interface. The bind is to any address on the GVCP port, so
    // broadcast commands reach it as well.
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, interface.c_str(), static_cast<socklen_t>(interface.size())) !=
            0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        problem = "cannot open the camera's GVCP port in " + name + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

GvcpCamera::GvcpCamera(const CameraNamespace& network, std::string serial, std::array<uint8_t, 6> mac,
                       std::string address, ForceIp forceIp)
    : namespace_(network.name()), interface_(network.cameraInterface()), serial_(std::move(serial)), mac_(mac),
      forceIp_(forceIp), address_(std::move(address))
{
    // The thread uses `opened` only up to `set_value`. After that the constructor may return and
    // destroy it, so capturing it by reference holds.
    std::promise<std::string> opened;
    auto ready = opened.get_future();
    thread_ = std::thread([this, &opened] {
        std::string problem;
        const int fd = OpenInNamespace(namespace_, interface_, problem);
        // An empty string is sent on success, so `ready.get()` returns in both cases.
        opened.set_value(problem);
        if (fd >= 0) {
            Serve(fd);
            ::close(fd);
        }
    });
    problem_ = ready.get();
}

GvcpCamera::~GvcpCamera()
{
    // Serve sees the flag within one 50 ms poll, and the Flood loop checks it too. The thread must
    // be joined even when opening failed; in that case it has already ended.
    stop_ = true;
    thread_.join();
}

std::string GvcpCamera::problem() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return problem_;
}

void GvcpCamera::Claim(uint32_t ip)
{
    std::lock_guard<std::mutex> lock(mutex_);
    claimed_ = ip;
}

std::optional<uint32_t> GvcpCamera::claimed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return claimed_;
}

std::string GvcpCamera::address() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return address_;
}

void GvcpCamera::Serve(int fd)
{
    uint8_t buffer[2048];
    while (!stop_) {
        pollfd ready{fd, POLLIN, 0};
        // The 50 ms timeout bounds how long the destructor waits. Timeouts and poll errors both
        // just go round the loop again.
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t size = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        // Counted before any check, so empty, short and foreign datagrams all count. Datagrams
        // longer than 2048 bytes arrive cut to the buffer.
        if (size >= 0)
            ++datagrams_;
        // Answer reads bytes 2–3 and 6–7 of the header, so anything under 8 bytes is dropped.
        if (size >= 8 && buffer[0] == Gvcp::kKey)
            Answer(fd, buffer, static_cast<size_t>(size), ntohl(from.sin_addr.s_addr), ntohs(from.sin_port));
    }
}

void GvcpCamera::Answer(int fd, const uint8_t* data, size_t size, uint32_t fromIp, uint16_t fromPort)
{
    // Header fields are big-endian: high byte first.
    const uint16_t command = static_cast<uint16_t>(data[2] << 8 | data[3]);
    const uint16_t requestId = static_cast<uint16_t>(data[6] << 8 | data[7]);
    if (command == Gvcp::kForceIpCmd) {
        AnswerForceIp(fd, data, size, fromIp, fromPort);
        return;
    }
    if (command != Gvcp::kDiscoveryCmd)
        return;
    const auto network = Ipv4Network::Parse(address());
    GvcpTestPackets::AckFields fields;
    fields.serial = serial_;
    fields.model = "ForceIpCam";
    fields.manufacturer = "Kestrine tests";
    fields.mac = mac_;
    fields.ip = claimed().value_or(network->address);
    fields.subnetMask = network->mask();
    const auto ack = GvcpTestPackets::Ack(requestId, fields);
    SendTo(fd, ack.data(), ack.size(), fromIp, fromPort);
}

void GvcpCamera::AnswerForceIp(int fd, const uint8_t* data, size_t size, uint32_t fromIp, uint16_t fromPort)
{
    uint16_t requestId = 0;
    const auto command = GvcpForceIp::ParseCommand(data, size, requestId);
    // Commands for another MAC are neither answered nor counted unless the mode is AckAnyMac.
    if (!command || (command->mac != mac_ && forceIp_ != ForceIp::AckAnyMac))
        return;
    // Counted before the mode acts, so refused, pretended and flooded commands count as well.
    ++forceIpCommands_;
    const auto prefix = Ipv4Network::PrefixOf(command->subnetMask);
    switch (forceIp_) {
    case ForceIp::Obey:
        // A mask with no prefix, or a failed address change, ends the command without any
        // acknowledgement. On success `address_` is already the new one, so the final ack's
        // destination is chosen against the new network.
        if (!prefix || !TakeAddress(Ipv4Network{command->ip, *prefix}.text()))
            return;
        break;
    case ForceIp::Refuse: {
        const auto ack = GvcpForceIp::Ack(kRefusedStatus, requestId);
        SendTo(fd, ack.data(), ack.size(), fromIp, fromPort);
        return;
    }
    case ForceIp::AckAnyMac:
        break;
    case ForceIp::Pretend:
        Claim(command->ip);
        break;
    case ForceIp::Malformed: {
        const auto good = GvcpForceIp::Ack(Gvcp::kStatusSuccess, requestId);
        // `requestId + 1` wraps from 0xFFFF to 0 through the cast.
        const auto otherId = GvcpForceIp::Ack(Gvcp::kStatusSuccess, static_cast<uint16_t>(requestId + 1));
        SendTo(fd, otherId.data(), otherId.size(), fromIp, fromPort);
        SendTo(fd, good.data(), good.size() - 1, fromIp, fromPort);  // short
        std::vector<uint8_t> longer(good.begin(), good.end());
        // The good ack is padded with zero bytes up to 64.
        longer.resize(64, 0);
        SendTo(fd, longer.data(), longer.size(), fromIp, fromPort);
        auto discovery = good;
        // Byte 3 is the low byte of the answer code. The packet ends as a discovery
        // acknowledgement, and no correct FORCEIP ack follows.
        discovery[3] = static_cast<uint8_t>(Gvcp::kDiscoveryAck);
        SendTo(fd, discovery.data(), discovery.size(), fromIp, fromPort);
        return;
    }
    case ForceIp::Flood: {
        const auto otherId = GvcpForceIp::Ack(Gvcp::kStatusSuccess, static_cast<uint16_t>(requestId + 1));
        // Up to 20000 wrong-id acks; the loop ends early if the destructor sets `stop_`. No
        // correct ack is sent.
        for (int i = 0; i < 20000 && !stop_; ++i)
            SendTo(fd, otherId.data(), otherId.size(), fromIp, fromPort);
        return;
    }
    }
    // Only Obey (after taking the address), AckAnyMac and Pretend reach this point.
    const auto ack = GvcpForceIp::Ack(Gvcp::kStatusSuccess, requestId);
    SendTo(fd, ack.data(), ack.size(), fromIp, fromPort);
}

// From outside its network the camera cannot route an answer, so it broadcasts it.
void GvcpCamera::SendTo(int fd, const void* data, size_t size, uint32_t fromIp, uint16_t fromPort) const
{
    const auto network = Ipv4Network::Parse(address());
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(fromPort);
    to.sin_addr.s_addr = htonl(network && network->contains(fromIp) ? fromIp : INADDR_BROADCAST);
    ::sendto(fd, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

bool GvcpCamera::TakeAddress(const std::string& address)
{
    // The flush runs first so that only the new address remains. The add runs only if the flush
    // succeeded. "broadcast +" has `ip` derive the broadcast address from the prefix.
    const bool taken = Run({"ip", "-n", namespace_, "addr", "flush", "dev", interface_}).exitCode == 0 &&
                       Run({"ip", "-n", namespace_, "addr", "add", address, "broadcast", "+", "dev", interface_})
                               .exitCode == 0;
    if (taken) {
        std::lock_guard<std::mutex> lock(mutex_);
        address_ = address;
        // Dropping the claim makes discovery answers report the address just taken.
        claimed_.reset();
    }
    return taken;
}

}  // namespace HostTest
