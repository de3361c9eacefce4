#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

namespace GvcpTestPackets {

// A UDP socket of the test on 127.0.0.1 standing in for a camera's GVCP port (any free port
// unless one is asked for): a thread receives each command and answers as `reply` says, from
// this socket or any other.
class GvcpResponder {
public:
    using Bytes = std::vector<uint8_t>;
    using Reply = std::function<void(int fd, const Bytes& command, const sockaddr_in& from)>;

    explicit GvcpResponder(Reply reply, uint16_t port = 0);
    ~GvcpResponder();
    GvcpResponder(const GvcpResponder&) = delete;
    GvcpResponder& operator=(const GvcpResponder&) = delete;

    // 0 when the port could not be had.
    uint16_t port() const { return port_; }
    std::vector<Bytes> commands() const;

    // A socket on 127.0.0.1:`port`; -1 when it cannot be bound.
    static int Bind(uint16_t port);
    static void Send(int fd, const Bytes& packet, const sockaddr_in& to);
    static uint16_t RequestIdOf(const Bytes& command);
    // Answers `command` as `count` cameras at once, serials `prefix`0, `prefix`1, ... each
    // with a MAC of its own, pausing now and then so that a receiver keeps up.
    static void AnswerAsCameras(int fd, const Bytes& command, const sockaddr_in& from, size_t count,
                                const std::string& prefix);

private:
    void Serve();

    Reply reply_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Bytes> commands_;
};

}  // namespace GvcpTestPackets
