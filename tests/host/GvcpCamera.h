#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace HostTest {

class CameraNamespace;

// A GigE Vision camera of the tests' own inside a CameraNamespace: a thread that joins the
// namespace and answers DISCOVERY_CMD with its serial number, MAC and address and
// FORCEIP_CMD as `forceIp` says. It answers a sender outside its network by broadcast, as
// cameras do, and from its own address otherwise.
class GvcpCamera {
public:
    enum class ForceIp {
        Obey,         // for its MAC: takes the address (on the namespace's interface), then acknowledges
        Refuse,       // for its MAC: acknowledges with an error status, changes nothing
        AckAnyMac,    // for any MAC: acknowledges with success, changes nothing (another device)
        Malformed,    // for its MAC: a wrong ack_id, a short and a long datagram, a discovery answer
        Flood,        // for its MAC: thousands of acknowledgements with a wrong ack_id
        Pretend,      // for its MAC: acknowledges, keeps its address, claims the new one in its answers
    };

    // `address` with its prefix ("198.51.100.7/24"), already on the namespace's interface.
    GvcpCamera(const CameraNamespace& network, std::string serial, std::array<uint8_t, 6> mac, std::string address,
               ForceIp forceIp = ForceIp::Obey);
    ~GvcpCamera();
    GvcpCamera(const GvcpCamera&) = delete;
    GvcpCamera& operator=(const GvcpCamera&) = delete;

    // Empty when the camera runs; else why not.
    std::string problem() const;
    // Its address now, with its prefix.
    std::string address() const;
    int forceIpCommands() const { return forceIpCommands_; }
    // Every GVCP datagram it received, whatever it was.
    int datagrams() const { return datagrams_; }
    // From now on its discovery answers claim `ip` (host byte order) as its address, while
    // it keeps answering from its own, until it takes an address by FORCEIP.
    void Claim(uint32_t ip);

private:
    std::optional<uint32_t> claimed() const;
    void Serve(int fd);
    void Answer(int fd, const uint8_t* data, size_t size, uint32_t fromIp, uint16_t fromPort);
    void AnswerForceIp(int fd, const uint8_t* data, size_t size, uint32_t fromIp, uint16_t fromPort);
    void SendTo(int fd, const void* data, size_t size, uint32_t fromIp, uint16_t fromPort) const;
    bool TakeAddress(const std::string& address);

    std::string namespace_;
    std::string interface_;
    std::string serial_;
    std::array<uint8_t, 6> mac_;
    ForceIp forceIp_;
    mutable std::mutex mutex_;
    std::string address_;
    std::string problem_;
    std::atomic<int> forceIpCommands_{0};
    std::atomic<int> datagrams_{0};
    std::optional<uint32_t> claimed_;  // under mutex_
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace HostTest
