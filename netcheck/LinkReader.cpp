#include "netcheck/LinkReader.h"

#include <libmnl/libmnl.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

struct Attributes {
    const nlattr* mtu = nullptr;
    const nlattr* maxMtu = nullptr;
};

int OnAttribute(const nlattr* attribute, void* data)
{
    auto* found = static_cast<Attributes*>(data);
    const int type = mnl_attr_get_type(attribute);
    if ((type == IFLA_MTU || type == IFLA_MAX_MTU) && mnl_attr_validate(attribute, MNL_TYPE_U32) >= 0)
        (type == IFLA_MTU ? found->mtu : found->maxMtu) = attribute;
    return MNL_CB_OK;
}

int OnMessage(const nlmsghdr* message, void* data)
{
    if (message->nlmsg_type != RTM_NEWLINK)
        return MNL_CB_OK;
    return mnl_attr_parse(message, sizeof(ifinfomsg), OnAttribute, data);
}

std::string Failed(const char* step)
{
    return std::string("cannot be read (netlink ") + step + "): " + std::strerror(errno);
}

}  // namespace

Reading<InterfaceSettings::Mtu> LinkReader::Mtu(unsigned index)
{
    using Result = Reading<InterfaceSettings::Mtu>;
    const std::unique_ptr<mnl_socket, decltype(&mnl_socket_close)> socket(mnl_socket_open(NETLINK_ROUTE),
                                                                          mnl_socket_close);
    if (!socket || mnl_socket_bind(socket.get(), 0, MNL_SOCKET_AUTOPID) < 0)
        return Result::Missing(Failed("socket"));
    // A link message carries the interface's statistics and more; a page may not hold it.
    std::vector<char> buffer(32768);
    nlmsghdr* request = mnl_nlmsg_put_header(buffer.data());
    request->nlmsg_type = RTM_GETLINK;
    request->nlmsg_flags = NLM_F_REQUEST;
    request->nlmsg_seq = static_cast<unsigned>(std::time(nullptr));
    auto* link = static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(request, sizeof(ifinfomsg)));
    link->ifi_family = AF_UNSPEC;
    link->ifi_index = static_cast<int>(index);
    const unsigned sequence = request->nlmsg_seq;
    if (mnl_socket_sendto(socket.get(), request, request->nlmsg_len) < 0)
        return Result::Missing(Failed("send"));
    // The answer to a request for one link is one message (or an error), no dump.
    const ssize_t size = mnl_socket_recvfrom(socket.get(), buffer.data(), buffer.size());
    Attributes found;
    if (size < 0 ||
        mnl_cb_run(buffer.data(), static_cast<size_t>(size), sequence, mnl_socket_get_portid(socket.get()), OnMessage,
                   &found) < 0)
        return Result::Missing(Failed("answer"));
    if (!found.mtu)
        return Result::Missing("not in the kernel's link message");
    InterfaceSettings::Mtu mtu;
    mtu.mtu = mnl_attr_get_u32(found.mtu);
    // A device without a limit (lo) reports 0.
    if (found.maxMtu && mnl_attr_get_u32(found.maxMtu) > 0)
        mtu.maximum = mnl_attr_get_u32(found.maxMtu);
    return Result::Of(mtu);
}
