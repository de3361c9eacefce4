/*
 * Finds GigE Vision cameras by GVCP discovery. Each usable interface gets a non-blocking UDP
 * socket that sends the discovery command once to each of its targets. Run then polls all the
 * sockets until the timeout and parses each reply carrying this run's request id. Replies are
 * merged by MAC and serial, and every interface a camera answered through is recorded. The result
 * is sorted by that key; cameras beyond kMaxCameras are counted through leftOut.
 */
#include "hostnet/GvcpDiscovery.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <set>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr uint32_t kLimitedBroadcast = 0xFFFFFFFF;

// One interface's socket and the places its command goes to.
struct Probe {
    // Kept so that replies can be traced back to the caller's interface list after unusable
    // interfaces are skipped.
    size_t order = 0;  // the interface's position in the list given
    int fd = -1;
    std::vector<uint32_t> targets;
};

// Safe to call more than once: every fd is set to -1 after it is closed.
void CloseAll(std::vector<Probe>& probes)
{
    for (auto& probe : probes) {
        if (probe.fd >= 0)
            ::close(probe.fd);
        probe.fd = -1;
    }
}

sockaddr_in SocketAddress(uint32_t address, uint16_t port)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    // Both arguments are in host byte order, and the conversion to network order happens here.
    in.sin_addr.s_addr = htonl(address);
    in.sin_port = htons(port);
    return in;
}

// The socket of one interface, or -1 when the interface cannot be probed.
Probe Open(const HostInterface& host, size_t order)
{
    Probe probe;
    probe.order = order;
    // A probe can only go out of an interface that is up, has IPv4, and is either loopback or able
    // to broadcast.
    if (!host.up() || host.ipv4.empty() || (!host.loopback() && !host.broadcast()))
        return probe;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return probe;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Binding to the device can fail, for example without the needed privilege; the socket is then
    // bound to the interface's first IPv4 address instead.
    const bool onDevice =
        ::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, host.name.c_str(), static_cast<socklen_t>(host.name.size())) == 0;
    // Port 0 lets the system choose a free local port.
    const sockaddr_in local = SocketAddress(onDevice ? INADDR_ANY : host.ipv4.front().address, 0);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return probe;
    }
    // The set removes duplicate broadcast addresses shared by several IPv4 addresses of the same
    // interface.
    std::set<uint32_t> targets;
    for (const auto& address : host.ipv4) {
        // On loopback the command goes to each of its own addresses, since loopback has no
        // broadcast.
        if (host.loopback())
            targets.insert(address.address);
        else if (address.hasBroadcast)
            targets.insert(address.broadcast);
    }
    targets.erase(INADDR_ANY);  // would reach this machine, not the network
    // The limited broadcast is added only when the socket is tied to the device, so that the
    // packet leaves by this interface.
    if (onDevice && host.broadcast() && !host.loopback())
        targets.insert(kLimitedBroadcast);
    probe.fd = fd;
    probe.targets.assign(targets.begin(), targets.end());
    return probe;
}

}  // namespace

uint16_t GvcpDiscovery::NextRequestId()
{
    // Seeded from the process id, so that separate processes are unlikely to start on the same id.
    static std::atomic<uint32_t> next{static_cast<uint32_t>(::getpid()) * 7919u};
    uint16_t id = 0;
    // Skips zero whenever the 32-bit counter reaches a multiple of 65536.
    while (id == 0)
        id = static_cast<uint16_t>(next.fetch_add(1));
    return id;
}

std::vector<GvcpDiscovery::Camera> GvcpDiscovery::Run(const std::vector<HostInterface>& interfaces,
                                                      std::chrono::milliseconds timeout, uint16_t port,
                                                      size_t* leftOut)
{
    using Clock = std::chrono::steady_clock;
    const uint16_t requestId = NextRequestId();
    const auto command = Gvcp::DiscoveryCommand(requestId);
    std::vector<Probe> probes;
    for (size_t i = 0; i < interfaces.size(); ++i) {
        Probe probe = Open(interfaces[i], i);
        if (probe.fd >= 0)
            probes.push_back(std::move(probe));
    }
    // Set first so that the early return below also reports zero.
    if (leftOut)
        *leftOut = 0;
    if (probes.empty())
        return {};
    for (const auto& probe : probes) {
        // Send failures are ignored; the interface then simply gets no answers.
        for (uint32_t target : probe.targets) {
            const sockaddr_in to = SocketAddress(target, port);
            ::sendto(probe.fd, command.data(), command.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
    }

    std::map<std::string, Camera> cameras;
    // A std::set keeps the positions sorted, so a camera's interface GUIDs come out in the
    // caller's order.
    std::map<std::string, std::set<size_t>> answeredThrough;  // key -> interface positions
    std::set<std::string> dropped;
    std::vector<pollfd> fds;
    for (const auto& probe : probes)
        fds.push_back({probe.fd, POLLIN, 0});
    const auto deadline = Clock::now() + timeout;
    uint8_t buffer[2048];
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        // Adds 1 ms because the cast rounds down: with 0.4 ms left, poll would get 0, return at
        // once and spin until the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left));
        // An interrupted poll leaves ready negative, so the pass over the sockets is skipped and
        // the loop polls again with the time left.
        if (ready < 0 && errno != EINTR)
            break;
        for (size_t i = 0; ready > 0 && i < fds.size(); ++i) {
            if (fds[i].revents & POLLERR) {
                int error = 0;  // a pending socket error would wake every poll till the deadline
                socklen_t errorSize = sizeof error;
                ::getsockopt(fds[i].fd, SOL_SOCKET, SO_ERROR, &error, &errorSize);
            }
            // A negative fd makes poll ignore this entry from then on.
            if (fds[i].revents & POLLNVAL)
                fds[i].fd = -1;
            if (!(fds[i].revents & POLLIN))
                continue;
            // Reads until the socket is empty, because one wakeup may cover several replies.
            for (;;) {
                sockaddr_storage from{};
                socklen_t fromSize = sizeof from;
                const ssize_t size = ::recvfrom(fds[i].fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                                reinterpret_cast<sockaddr*>(&from), &fromSize);
                if (size < 0) {
                    if (errno == EINTR)
                        continue;
                    break;  // drained (or an error reported for an earlier send, such as an unreachable port)
                }
                // Only IPv4 replies sent from the GVCP port in use are considered.
                if (from.ss_family != AF_INET || ntohs(reinterpret_cast<const sockaddr_in&>(from).sin_port) != port)
                    continue;
                // Replies to another request id, and anything that is not a discovery
                // acknowledgement, are skipped.
                const auto ack = GvcpAck::Parse(buffer, static_cast<size_t>(size), requestId);
                if (!ack)
                    continue;
                // The same camera answering on several interfaces or targets shares this key and
                // becomes one entry.
                const std::string key = ack->macText() + "/" + ack->serial;
                if (!cameras.count(key)) {
                    // New cameras beyond the limit are not kept. At most kMaxLeftOutCounted of
                    // them are counted, so leftOut is capped too.
                    if (cameras.size() >= kMaxCameras) {
                        if (dropped.size() < kMaxLeftOutCounted)
                            dropped.insert(key);
                        continue;
                    }
                    // The interface GUIDs are left empty here and filled in after polling ends.
                    cameras[key] = Camera{key, *ack, {}};
                }
                // Records the interface for repeat answers too, including from cameras already
                // known.
                answeredThrough[key].insert(probes[i].order);
            }
        }
    }
    CloseAll(probes);
    if (leftOut)
        *leftOut = dropped.size();

    std::vector<Camera> found;
    // The map orders the result by the MAC/serial key, not by when the replies arrived.
    for (auto& [key, camera] : cameras) {
        for (size_t order : answeredThrough[key])
            camera.interfaceGuids.push_back(interfaces[order].guid);
        found.push_back(std::move(camera));
    }
    return found;
}
