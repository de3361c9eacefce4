/*
 * Reads one interface's MTU, maximum MTU and link state with a single RTM_GETLINK request by
 * index. OnMessage records the flags of the link message and hands its attributes to OnAttribute,
 * which keeps the wanted ones in an Attributes. MtuOf and LinkOf then turn those into readings,
 * and any failure of the request makes both readings missing for the same reason.
 */
#include "netcheck/LinkReader.h"

#include "netlink/NetlinkRequest.h"

#include <linux/if.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include <iterator>

namespace {

// Filled across the callbacks; a pointer stays null for an attribute the message lacks or that
// fails validation.
struct Attributes {
    // Tells a reply that held a link message apart from one that held none.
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
    // Attributes of the wrong size are ignored, so they read as missing rather than as garbage.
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
    // Without IFLA_OPERSTATE the state reads as unknown.
    const unsigned operstate = found.operstate ? mnl_attr_get_u8(found.operstate) : unsigned{IF_OPER_UNKNOWN};
    link.operstate = LinkReader::OperstateName(operstate);
    return link;
}

}  // namespace

std::string LinkReader::OperstateName(unsigned state)
{
    static const char* const kNames[] = {"unknown", "notpresent", "down", "lowerlayerdown", "testing", "dormant", "up"};
    // The indexes follow IF_OPER_* order, from 0 for unknown to 6 for up; any larger value reads
    // as unknown.
    return state < std::size(kNames) ? kNames[state] : "unknown";
}

LinkReader::Answer LinkReader::Read(unsigned index)
{
    const auto missing = [](const std::string& why) {
        return Answer{Reading<InterfaceSettings::Mtu>::Missing(why), Reading<InterfaceSettings::Link>::Missing(why)};
    };
    // A link message carries the interface's statistics and more; a page may not hold it.
    NetlinkRequest request(RTM_GETLINK, 0, sizeof(ifinfomsg), 32768);
    auto* link = request.header<ifinfomsg>();
    // AF_UNSPEC together with a set index asks for that one link.
    link->ifi_family = AF_UNSPEC;
    link->ifi_index = static_cast<int>(index);
    Attributes found;
    if (std::string problem; !request.Run(OnMessage, &found, problem))
        return missing(problem);
    // Run can succeed without any RTM_NEWLINK reaching OnMessage. That case is reported as missing
    // rather than as zero values.
    if (!found.answered)
        return missing("no link message from the kernel");
    return {MtuOf(found), Reading<InterfaceSettings::Link>::Of(LinkOf(found))};
}
