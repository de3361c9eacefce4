#include "xdpfilter/LinkXdpIds.h"

#include <libmnl/libmnl.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

struct Link {
    std::string name;
    uint32_t programId = 0;
};

int OnXdpAttribute(const nlattr* attribute, void* data)
{
    if (mnl_attr_get_type(attribute) == IFLA_XDP_PROG_ID && mnl_attr_validate(attribute, MNL_TYPE_U32) >= 0)
        static_cast<Link*>(data)->programId = mnl_attr_get_u32(attribute);
    return MNL_CB_OK;
}

int OnAttribute(const nlattr* attribute, void* data)
{
    auto* link = static_cast<Link*>(data);
    const int type = mnl_attr_get_type(attribute);
    if (type == IFLA_IFNAME && mnl_attr_validate(attribute, MNL_TYPE_NUL_STRING) >= 0)
        link->name = mnl_attr_get_str(attribute);
    else if (type == IFLA_XDP && mnl_attr_validate(attribute, MNL_TYPE_NESTED) >= 0)
        mnl_attr_parse_nested(attribute, OnXdpAttribute, link);
    return MNL_CB_OK;
}

int OnMessage(const nlmsghdr* message, void* data)
{
    if (message->nlmsg_type != RTM_NEWLINK)
        return MNL_CB_OK;
    Link link;
    if (mnl_attr_parse(message, sizeof(ifinfomsg), OnAttribute, &link) < 0)
        return MNL_CB_ERROR;
    if (!link.name.empty())
        (*static_cast<std::map<std::string, uint32_t>*>(data))[link.name] = link.programId;
    return MNL_CB_OK;
}

}  // namespace

bool LinkXdpIds::Read(std::map<std::string, uint32_t>& ids, std::string& problem)
{
    ids.clear();
    const std::unique_ptr<mnl_socket, decltype(&mnl_socket_close)> socket(mnl_socket_open(NETLINK_ROUTE),
                                                                          mnl_socket_close);
    if (!socket || mnl_socket_bind(socket.get(), 0, MNL_SOCKET_AUTOPID) < 0) {
        problem = std::string("cannot open rtnetlink: ") + std::strerror(errno);
        return false;
    }
    std::vector<char> buffer(65536);
    nlmsghdr* request = mnl_nlmsg_put_header(buffer.data());
    request->nlmsg_type = RTM_GETLINK;
    request->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request->nlmsg_seq = static_cast<unsigned>(std::time(nullptr));
    auto* link = static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(request, sizeof(ifinfomsg)));
    link->ifi_family = AF_UNSPEC;
    const unsigned sequence = request->nlmsg_seq;
    if (mnl_socket_sendto(socket.get(), request, request->nlmsg_len) < 0) {
        problem = std::string("cannot ask rtnetlink for the links: ") + std::strerror(errno);
        return false;
    }
    const unsigned portId = mnl_socket_get_portid(socket.get());
    int result = MNL_CB_OK;
    while (result > MNL_CB_STOP) {
        const ssize_t size = mnl_socket_recvfrom(socket.get(), buffer.data(), buffer.size());
        if (size < 0) {
            result = MNL_CB_ERROR;
            break;
        }
        result = mnl_cb_run(buffer.data(), static_cast<size_t>(size), sequence, portId, OnMessage, &ids);
    }
    if (result < 0) {
        problem = std::string("cannot read the links from rtnetlink: ") + std::strerror(errno);
        return false;
    }
    return true;
}
