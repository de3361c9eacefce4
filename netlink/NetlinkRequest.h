#pragma once

#include <libmnl/libmnl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One request to the kernel over rtnetlink, on a socket of its own that waits at most a
// second for each answer: a message of `type` with its family header (ifinfomsg, rtmsg) for
// the caller to fill, and its attributes. A dump (NLM_F_DUMP among `flags`) is read until
// its end, any other request for its one answer.
class NetlinkRequest {
public:
    NetlinkRequest(uint16_t type, uint16_t flags, size_t headerSize, size_t bufferSize = MNL_SOCKET_BUFFER_SIZE);

    template <typename Header>
    Header* header()
    {
        return static_cast<Header*>(header_);
    }
    nlmsghdr* message() { return message_; }

    // Sends the request and runs `callback` over each message of the answer. False with
    // `problem` ("cannot be read (netlink STEP): REASON") when the kernel could not be asked
    // or answered with an error.
    bool Run(mnl_cb_t callback, void* data, std::string& problem);

private:
    struct SocketCloser {
        void operator()(mnl_socket* socket) const { mnl_socket_close(socket); }
    };

    std::vector<char> buffer_;
    nlmsghdr* message_;
    void* header_;
    std::unique_ptr<mnl_socket, SocketCloser> socket_;
};
