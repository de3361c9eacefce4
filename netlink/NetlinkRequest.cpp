/*
 * Builds one rtnetlink request in its own buffer, and Run sends it over a fresh route socket and
 * passes each answer through mnl_cb_run to the caller's callback. The same buffer first holds the
 * request and then each received datagram, so the header and attributes must be filled before Run.
 * The socket stays in the object after Run and is closed by SocketCloser when it is replaced or
 * the object goes away.
 */
#include "netlink/NetlinkRequest.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <sys/socket.h>

namespace {

std::string Failed(const char* step, int error)
{
    return std::string("cannot be read (netlink ") + step + "): " + std::strerror(error);
}

}  // namespace

NetlinkRequest::NetlinkRequest(uint16_t type, uint16_t flags, size_t headerSize, size_t bufferSize)
    : buffer_(bufferSize), message_(mnl_nlmsg_put_header(buffer_.data()))
{
    message_->nlmsg_type = type;
    message_->nlmsg_flags = NLM_F_REQUEST | flags;
    // mnl_cb_run matches answers against this sequence number and the socket's port id.
    message_->nlmsg_seq = static_cast<uint32_t>(std::time(nullptr));
    header_ = mnl_nlmsg_put_extra_header(message_, headerSize);
}

bool NetlinkRequest::Run(mnl_cb_t callback, void* data, std::string& problem)
{
    socket_.reset(mnl_socket_open(NETLINK_ROUTE));
    if (!socket_ || mnl_socket_bind(socket_.get(), 0, MNL_SOCKET_AUTOPID) < 0) {
        problem = Failed("socket", errno);
        return false;
    }
    // With this timeout a silent kernel ends the wait after one second, and the failed receive is
    // reported as an "answer" problem.
    const timeval limit{1, 0};
    ::setsockopt(mnl_socket_get_fd(socket_.get()), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (mnl_socket_sendto(socket_.get(), message_, message_->nlmsg_len) < 0) {
        problem = Failed("send", errno);
        return false;
    }
    const bool dump = (message_->nlmsg_flags & NLM_F_DUMP) == NLM_F_DUMP;
    // The sequence number is copied before receiving, because the first answer overwrites the
    // buffer that message_ points into.
    const uint32_t sequence = message_->nlmsg_seq;
    const unsigned portId = mnl_socket_get_portid(socket_.get());
    // The answers land where the request was: it has been sent.
    for (;;) {
        const ssize_t size = mnl_socket_recvfrom(socket_.get(), buffer_.data(), buffer_.size());
        if (size <= 0) {
            // An empty read sets no errno, so it is reported as ENODATA.
            problem = Failed("answer", size == 0 ? ENODATA : errno);
            return false;
        }
        const int result = mnl_cb_run(buffer_.data(), static_cast<size_t>(size), sequence, portId, callback, data);
        if (result < 0) {
            problem = Failed("answer", errno);
            return false;
        }
        // A dump comes in as many datagrams as it needs; mnl_cb_run answers MNL_CB_STOP at its end.
        if (!dump || result == MNL_CB_STOP)
            return true;
    }
}
