#include "netcheck/DefaultRoute.h"

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <sys/socket.h>

namespace {

struct SocketCloser {
    void operator()(mnl_socket* socket) const { mnl_socket_close(socket); }
};

// The routing table a route message names: the attribute where the header's byte cannot
// hold it.
uint32_t TableOf(const nlmsghdr* message, const rtmsg* route)
{
    uint32_t table = route->rtm_table;
    mnl_attr_parse(
        message, sizeof(rtmsg),
        [](const nlattr* attribute, void* data) {
            if (mnl_attr_get_type(attribute) == RTA_TABLE && mnl_attr_validate(attribute, MNL_TYPE_U32) >= 0)
                *static_cast<uint32_t*>(data) = mnl_attr_get_u32(attribute);
            return MNL_CB_OK;
        },
        &table);
    return table;
}

int OnRoute(const nlmsghdr* message, void* data)
{
    if (message->nlmsg_type != RTM_NEWROUTE)
        return MNL_CB_OK;
    const auto* route = static_cast<const rtmsg*>(mnl_nlmsg_get_payload(message));
    if (route->rtm_family == AF_INET && route->rtm_dst_len == 0 && route->rtm_type == RTN_UNICAST &&
        TableOf(message, route) == RT_TABLE_MAIN)
        *static_cast<bool*>(data) = true;
    return MNL_CB_OK;
}

std::string Failed(const char* step)
{
    return std::string("cannot be read (netlink ") + step + "): " + std::strerror(errno);
}

}  // namespace

Reading<bool> DefaultRoute::Exists()
{
    const std::unique_ptr<mnl_socket, SocketCloser> socket(mnl_socket_open(NETLINK_ROUTE));
    if (!socket || mnl_socket_bind(socket.get(), 0, MNL_SOCKET_AUTOPID) < 0)
        return Reading<bool>::Missing(Failed("socket"));
    const timeval limit{1, 0};
    setsockopt(mnl_socket_get_fd(socket.get()), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
    nlmsghdr* request = mnl_nlmsg_put_header(buffer.data());
    request->nlmsg_type = RTM_GETROUTE;
    request->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request->nlmsg_seq = static_cast<uint32_t>(std::time(nullptr));
    auto* route = static_cast<rtmsg*>(mnl_nlmsg_put_extra_header(request, sizeof(rtmsg)));
    route->rtm_family = AF_INET;
    if (mnl_socket_sendto(socket.get(), request, request->nlmsg_len) < 0)
        return Reading<bool>::Missing(Failed("send"));

    const unsigned portId = mnl_socket_get_portid(socket.get());
    const uint32_t sequence = request->nlmsg_seq;
    bool found = false;
    // A dump comes in as many datagrams as it needs; mnl_cb_run answers MNL_CB_STOP at its end.
    for (;;) {
        const ssize_t size = mnl_socket_recvfrom(socket.get(), buffer.data(), buffer.size());
        if (size <= 0)
            return Reading<bool>::Missing(Failed("answer"));
        const int result = mnl_cb_run(buffer.data(), static_cast<size_t>(size), sequence, portId, OnRoute, &found);
        if (result < 0)
            return Reading<bool>::Missing(Failed("answer"));
        if (result == MNL_CB_STOP)
            return Reading<bool>::Of(found);
    }
}
