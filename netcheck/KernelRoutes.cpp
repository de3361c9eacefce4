/*
 * Asks the kernel which interface it would route an IPv4 address through. It sends one
 * RTM_GETROUTE for a /32 destination, reads RTA_OIF from the reply and turns that index into a
 * name.
 */
#include "netcheck/KernelRoutes.h"

#include "netlink/NetlinkRequest.h"

#include <arpa/inet.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

int ReadOutputInterface(const nlmsghdr* message, void* data)
{
    // Messages other than a route reply are passed over.
    if (message->nlmsg_type != RTM_NEWROUTE)
        return MNL_CB_OK;
    // The attributes start after the rtmsg header; a valid u32 RTA_OIF is written into the
    // caller's uint32_t.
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
    NetlinkRequest request(RTM_GETROUTE, 0, sizeof(rtmsg));
    auto* route = request.header<rtmsg>();
    route->rtm_family = AF_INET;
    // A /32 destination asks for the route of that one address.
    route->rtm_dst_len = 32;
    // The kernel expects the address in network byte order.
    mnl_attr_put_u32(request.message(), RTA_DST, htonl(address));
    // Stays 0 when no RTA_OIF comes back, and that counts as no route.
    uint32_t outputIndex = 0;
    std::string problem;
    // An unreachable destination comes back as a netlink error.
    if (!request.Run(ReadOutputInterface, &outputIndex, problem) || outputIndex == 0)
        return std::nullopt;
    char name[IF_NAMESIZE] = {};
    if (!::if_indextoname(outputIndex, name))
        return std::nullopt;
    return std::string(name);
}
