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

// The kernel names one id (IFLA_XDP_PROG_ID) unless programs run in several modes at once;
// then each mode's, taken in this order, as bpf_xdp_query's users do.
struct Ids {
    std::string name;
    uint32_t any = 0, driver = 0, generic = 0, hardware = 0;

    uint32_t Program() const
    {
        for (const uint32_t id : {any, driver, generic, hardware}) {
            if (id != 0)
                return id;
        }
        return 0;
    }
};

int OnXdpAttribute(const nlattr* attribute, void* data)
{
    auto* ids = static_cast<Ids*>(data);
    if (mnl_attr_validate(attribute, MNL_TYPE_U32) < 0)
        return MNL_CB_OK;
    switch (mnl_attr_get_type(attribute)) {
    case IFLA_XDP_PROG_ID: ids->any = mnl_attr_get_u32(attribute); break;
    case IFLA_XDP_DRV_PROG_ID: ids->driver = mnl_attr_get_u32(attribute); break;
    case IFLA_XDP_SKB_PROG_ID: ids->generic = mnl_attr_get_u32(attribute); break;
    case IFLA_XDP_HW_PROG_ID: ids->hardware = mnl_attr_get_u32(attribute); break;
    default: break;
    }
    return MNL_CB_OK;
}

int OnAttribute(const nlattr* attribute, void* data)
{
    auto* ids = static_cast<Ids*>(data);
    const int type = mnl_attr_get_type(attribute);
    if (type == IFLA_IFNAME && mnl_attr_validate(attribute, MNL_TYPE_NUL_STRING) >= 0)
        ids->name = mnl_attr_get_str(attribute);
    else if (type == IFLA_XDP && mnl_attr_validate(attribute, MNL_TYPE_NESTED) >= 0)
        mnl_attr_parse_nested(attribute, OnXdpAttribute, ids);
    return MNL_CB_OK;
}

int OnMessage(const nlmsghdr* message, void* data)
{
    if (message->nlmsg_type != RTM_NEWLINK)
        return MNL_CB_OK;
    Ids ids;
    if (mnl_attr_parse(message, sizeof(ifinfomsg), OnAttribute, &ids) < 0)
        return MNL_CB_ERROR;
    const auto* header = static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(message));
    if (!ids.name.empty())
        (*static_cast<std::map<unsigned, LinkXdpIds::Link>*>(data))[static_cast<unsigned>(header->ifi_index)] = {
            ids.name, ids.Program()};
    return MNL_CB_OK;
}

}  // namespace

bool LinkXdpIds::Read(std::map<unsigned, Link>& links, std::string& problem)
{
    links.clear();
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
        result = mnl_cb_run(buffer.data(), static_cast<size_t>(size), sequence, portId, OnMessage, &links);
    }
    if (result < 0) {
        problem = std::string("cannot read the links from rtnetlink: ") + std::strerror(errno);
        return false;
    }
    return true;
}
