#include "netcheck/LinkReader.h"

#include <libmnl/libmnl.h>
#include <linux/if.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <ctime>
#include <memory>
#include <vector>

namespace {

struct Attributes {
    bool answered = false;
    unsigned flags = 0;
    const nlattr* mtu = nullptr;
    const nlattr* maxMtu = nullptr;
    const nlattr* operstate = nullptr;
};

int OnAttribute(const nlattr* attribute, void* data)
{
    auto* found = static_cast<Attributes*>(data);
    const int type = mnl_attr_get_type(attribute);
    if ((type == IFLA_MTU || type == IFLA_MAX_MTU) && mnl_attr_validate(attribute, MNL_TYPE_U32) >= 0)
        (type == IFLA_MTU ? found->mtu : found->maxMtu) = attribute;
    if (type == IFLA_OPERSTATE && mnl_attr_validate(attribute, MNL_TYPE_U8) >= 0)
        found->operstate = attribute;
    return MNL_CB_OK;
}

int OnMessage(const nlmsghdr* message, void* data)
{
    if (message->nlmsg_type != RTM_NEWLINK)
        return MNL_CB_OK;
    auto* found = static_cast<Attributes*>(data);
    found->answered = true;
    found->flags = static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(message))->ifi_flags;
    return mnl_attr_parse(message, sizeof(ifinfomsg), OnAttribute, data);
}

Reading<InterfaceSettings::Mtu> MtuOf(const Attributes& found)
{
    if (!found.mtu)
        return Reading<InterfaceSettings::Mtu>::Missing("not in the kernel's link message");
    InterfaceSettings::Mtu mtu;
    mtu.mtu = mnl_attr_get_u32(found.mtu);
    // A device without a limit (lo) reports 0.
    if (found.maxMtu && mnl_attr_get_u32(found.maxMtu) > 0)
        mtu.maximum = mnl_attr_get_u32(found.maxMtu);
    return Reading<InterfaceSettings::Mtu>::Of(mtu);
}

InterfaceSettings::Link LinkOf(const Attributes& found)
{
    InterfaceSettings::Link link;
    link.up = (found.flags & IFF_UP) != 0;
    link.carrier = (found.flags & IFF_LOWER_UP) != 0;
    const unsigned operstate = found.operstate ? mnl_attr_get_u8(found.operstate) : unsigned{IF_OPER_UNKNOWN};
    link.operstate = LinkReader::OperstateName(operstate);
    return link;
}

std::string Failed(const char* step)
{
    return std::string("cannot be read (netlink ") + step + "): " + std::strerror(errno);
}

}  // namespace

std::string LinkReader::OperstateName(unsigned state)
{
    static const char* const kNames[] = {"unknown", "notpresent", "down", "lowerlayerdown", "testing", "dormant", "up"};
    return state < std::size(kNames) ? kNames[state] : "unknown";
}

LinkReader::Answer LinkReader::Read(unsigned index)
{
    const auto missing = [](const std::string& why) {
        return Answer{Reading<InterfaceSettings::Mtu>::Missing(why), Reading<InterfaceSettings::Link>::Missing(why)};
    };
    const std::unique_ptr<mnl_socket, decltype(&mnl_socket_close)> socket(mnl_socket_open(NETLINK_ROUTE),
                                                                          mnl_socket_close);
    if (!socket || mnl_socket_bind(socket.get(), 0, MNL_SOCKET_AUTOPID) < 0)
        return missing(Failed("socket"));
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
        return missing(Failed("send"));
    // The answer to a request for one link is one message (or an error), no dump.
    const ssize_t size = mnl_socket_recvfrom(socket.get(), buffer.data(), buffer.size());
    Attributes found;
    if (size < 0 ||
        mnl_cb_run(buffer.data(), static_cast<size_t>(size), sequence, mnl_socket_get_portid(socket.get()), OnMessage,
                   &found) < 0)
        return missing(Failed("answer"));
    if (!found.answered)
        return missing("no link message from the kernel");
    return {MtuOf(found), Reading<InterfaceSettings::Link>::Of(LinkOf(found))};
}
