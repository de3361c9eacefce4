/*
 * Sends one RTM_GETLINK dump request and parses each RTM_NEWLINK reply with libmnl. OnMessage
 * collects one link's attributes into an Ids. OnAttribute takes the name and descends into
 * IFLA_XDP, where OnXdpAttribute records each mode's program id. A link with a name is then stored
 * under its index with the first nonzero id.
 */
#include "xdpfilter/LinkXdpIds.h"

#include "netlink/NetlinkRequest.h"

#include <linux/if_link.h>
#include <linux/rtnetlink.h>

namespace {

// The kernel names one id (IFLA_XDP_PROG_ID) unless programs run in several modes at once;
// then each mode's, taken in this order, as bpf_xdp_query's users do.
struct Ids {
    std::string name;
    uint32_t any = 0, driver = 0, generic = 0, hardware = 0;

    // Takes the first nonzero id in this order: any = 0, driver = 7, generic = 9 gives 7, and no
    // ids at all gives 0.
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
    // An attribute without a valid 32-bit payload is skipped rather than failing the whole dump.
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
    // Other message types in the dump are ignored.
    if (message->nlmsg_type != RTM_NEWLINK)
        return MNL_CB_OK;
    Ids ids;
    // A malformed attribute list aborts the dump with an error.
    if (mnl_attr_parse(message, sizeof(ifinfomsg), OnAttribute, &ids) < 0)
        return MNL_CB_ERROR;
    const auto* header = static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(message));
    // A link whose name was missing or did not validate is left out, so each stored entry has a
    // name.
    if (!ids.name.empty())
        (*static_cast<std::map<unsigned, LinkXdpIds::Link>*>(data))[static_cast<unsigned>(header->ifi_index)] = {
            ids.name, ids.Program()};
    return MNL_CB_OK;
}

}  // namespace

bool LinkXdpIds::Read(std::map<unsigned, Link>& links, std::string& problem)
{
    links.clear();
    // The reply buffer is 65536 bytes. The request's payload is an ifinfomsg whose family is
    // AF_UNSPEC, so the dump is not limited to one address family.
    NetlinkRequest request(RTM_GETLINK, NLM_F_DUMP, sizeof(ifinfomsg), 65536);
    request.header<ifinfomsg>()->ifi_family = AF_UNSPEC;
    if (request.Run(OnMessage, &links, problem))
        return true;
    // The request's problem text is prefixed so the message says what could not be read.
    problem = "the links' XDP programs " + problem;
    return false;
}
