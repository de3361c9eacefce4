/*
 * Fakes a camera's control port for tests: the constructor binds a loopback UDP socket and starts
 * a thread running Serve. Serve records each received datagram under the mutex and then hands it
 * to the caller's reply function, which can answer with the static helpers Send, RequestIdOf and
 * AnswerAsCameras. The destructor stops and joins that thread before closing the socket, so the
 * thread never reads from a closed descriptor.
 */
#include "tests/host/GvcpResponder.h"

#include "tests/host/GvcpTestPackets.h"

#include <chrono>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace GvcpTestPackets {

GvcpResponder::GvcpResponder(Reply reply, uint16_t port) : reply_(std::move(reply))
{
    fd_ = Bind(port);
    // When binding fails, no thread starts and port_ stays 0, which is how callers see the
    // failure.
    if (fd_ < 0)
        return;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size);
    // With port 0 the system picks a free port, and getsockname reads back which one it chose.
    port_ = ntohs(local.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

GvcpResponder::~GvcpResponder()
{
    // Serve checks stop_ at least once per 20 ms poll timeout, so the join waits at most that long
    // plus any reply still running.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
}

std::vector<GvcpResponder::Bytes> GvcpResponder::commands() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

int GvcpResponder::Bind(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(port);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

void GvcpResponder::Send(int fd, const Bytes& packet, const sockaddr_in& to)
{
    ::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

uint16_t GvcpResponder::RequestIdOf(const Bytes& command)
{
    // Bytes 6 and 7 hold the request id, big-endian, where Ack writes it; a command shorter than 8
    // bytes gives 0.
    return command.size() >= 8 ? static_cast<uint16_t>(command[6] << 8 | command[7]) : 0;
}

void GvcpResponder::AnswerAsCameras(int fd, const Bytes& command, const sockaddr_in& from, size_t count,
                                    const std::string& prefix)
{
    // The pause comes after sends 0, 50, 100 and so on, so 120 cameras go out in three bursts with
    // 10 ms after each.
    for (size_t i = 0; i < count; ++i) {
        AckFields fields;
        fields.serial = prefix + std::to_string(i);
        fields.mac = {0x02, 0, 0, static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)};
        Send(fd, Ack(RequestIdOf(command), fields), from);
        if (i % 50 == 0)  // room in the receive buffer, even for a receiver that is slow to run
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void GvcpResponder::Serve()
{
    while (!stop_) {
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0)
            continue;
        uint8_t buffer[2048];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0)
            continue;
        const Bytes command(buffer, buffer + n);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The command is recorded before the reply runs, so a test that sees an answer also
            // finds its command in commands().
            commands_.push_back(command);
        }
        reply_(fd_, command, from);
    }
}

}  // namespace GvcpTestPackets
