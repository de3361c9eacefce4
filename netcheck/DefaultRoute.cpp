/*
 * Dumps the kernel's IPv4 routes over rtnetlink and reports whether any of them is a unicast
 * default route in the main table, or why the dump could not be made.
 */
#include "netcheck/DefaultRoute.h"

#include "netlink/NetlinkRequest.h"

#include <linux/rtnetlink.h>

#include <sys/socket.h>

namespace {

// The routing table a route message names: the attribute where the header's byte cannot
// hold it.
uint32_t TableOf(const nlmsghdr* message, const rtmsg* route)
{
    // rtm_table holds only one byte, so tables above 255 appear only in RTA_TABLE; a valid
    // attribute overrides the header's byte.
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
    // Messages of other types in the dump are skipped, not treated as errors.
    if (message->nlmsg_type != RTM_NEWROUTE)
        return MNL_CB_OK;
    const auto* route = static_cast<const rtmsg*>(mnl_nlmsg_get_payload(message));
    if (route->rtm_family == AF_INET && route->rtm_dst_len == 0 && route->rtm_type == RTN_UNICAST &&
        TableOf(message, route) == RT_TABLE_MAIN)
        *static_cast<bool*>(data) = true;
    return MNL_CB_OK;
}

}  // namespace

Reading<bool> DefaultRoute::Exists()
{
    NetlinkRequest request(RTM_GETROUTE, NLM_F_DUMP, sizeof(rtmsg));
    // Setting AF_INET in the request limits the dump to IPv4 routes.
    request.header<rtmsg>()->rtm_family = AF_INET;
    bool found = false;
    std::string problem;
    if (!request.Run(OnRoute, &found, problem))
        return Reading<bool>::Missing(problem);
    return Reading<bool>::Of(found);
}
