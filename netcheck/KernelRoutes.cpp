#include "netcheck/KernelRoutes.h"

#include <libmnl/libmnl.h>

#include <ctime>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

struct SocketCloser {
    void operator()(mnl_socket* socket) const { mnl_socket_close(socket); }
};

int ReadOutputInterface(const nlmsghdr* message, void* data)
{
    if (message->nlmsg_type != RTM_NEWROUTE)
        return MNL_CB_OK;
    mnl_attr_parse(
        message, sizeof(rtmsg),
        [](const nlattr* attribute, void* found) {
            if (mnl_attr_get_type(attribute) == RTA_OIF && mnl_attr_validate(attribute, MNL_TYPE_U32) == 0)
                *static_cast<uint32_t*>(found) = mnl_attr_get_u32(attribute);
            return MNL_CB_OK;
        },
        data);
    return MNL_CB_OK;
}

}  // namespace

std::optional<std::string> KernelRoutes::OutgoingInterface(uint32_t address) const
{
    const std::unique_ptr<mnl_socket, SocketCloser> socket(mnl_socket_open(NETLINK_ROUTE));
    if (!socket || mnl_socket_bind(socket.get(), 0, MNL_SOCKET_AUTOPID) < 0)
        return std::nullopt;
    const timeval limit{1, 0};
    setsockopt(mnl_socket_get_fd(socket.get()), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
    nlmsghdr* request = mnl_nlmsg_put_header(buffer.data());
    request->nlmsg_type = RTM_GETROUTE;
    request->nlmsg_flags = NLM_F_REQUEST;
    request->nlmsg_seq = static_cast<uint32_t>(std::time(nullptr));
    auto* route = static_cast<rtmsg*>(mnl_nlmsg_put_extra_header(request, sizeof(rtmsg)));
    route->rtm_family = AF_INET;
    route->rtm_dst_len = 32;
    mnl_attr_put_u32(request, RTA_DST, htonl(address));
    if (mnl_socket_sendto(socket.get(), request, request->nlmsg_len) < 0)
        return std::nullopt;

    const unsigned portId = mnl_socket_get_portid(socket.get());
    const uint32_t sequence = request->nlmsg_seq;
    uint32_t outputIndex = 0;
    const ssize_t size = mnl_socket_recvfrom(socket.get(), buffer.data(), buffer.size());
    // An unreachable destination comes back as a netlink error, which mnl_cb_run reports.
    if (size <= 0 || mnl_cb_run(buffer.data(), static_cast<size_t>(size), sequence, portId, ReadOutputInterface,
                                &outputIndex) < 0 || outputIndex == 0)
        return std::nullopt;
    char name[IF_NAMESIZE] = {};
    if (!::if_indextoname(outputIndex, name))
        return std::nullopt;
    return std::string(name);
}
