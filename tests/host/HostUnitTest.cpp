// Host mode of the stand-in SDK without a camera: interface GUIDs, the interface list, the
// "host" settings and the transport-layer library's bindings in host mode.
#include "tests/host/HostTestSupport.h"
#include "tests/host/KernelFilter.h"
#include "tests/support/TempSystem.h"

#include "sim/DemoSystem.h"
#include "sim/HostConfig.h"
#include "hostnet/HostInterfaces.h"
#include "hostnet/InterfaceGuid.h"

#include "driver/TransportLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <regex>
#include <set>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

using Bytes = std::vector<uint8_t>;

// Lower-case hex with two digits per byte, so a 20-byte digest gives 40 characters.
std::string Hex(const std::array<uint8_t, 20>& digest)
{
    std::string text;
    char two[3];
    for (uint8_t byte : digest) {
        std::snprintf(two, sizeof two, "%02x", byte);
        text += two;
    }
    return text;
}


// A made-up interface, with one IPv4 address or none.
HostInterface Interface(const std::string& name, unsigned flags, bool ipv4)
{
    // Only name, flags and at most one IPv4 entry are set; every other member keeps
    // HostInterface's defaults.
    HostInterface host;
    host.name = name;
    host.flags = flags;
    if (ipv4)
        host.ipv4.push_back({0xC0000201, 0xFFFFFF00, 0xC00002FF, true});
    return host;
}

}  // namespace


// ---- InterfaceGuid ---------------------------------------------------------------------

TEST(InterfaceGuid, Sha1MatchesTheStandardVectors)
{
    // The inputs are the empty string, "abc", a 56-character string and a million 'a's; the last
    // checks a message spanning many 64-byte blocks.
    EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", Hex(InterfaceGuid::Sha1("")));
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", Hex(InterfaceGuid::Sha1("abc")));
    EXPECT_EQ("84983e441c3bd26ebaae4aa1f95129e5e54670f1",
              Hex(InterfaceGuid::Sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")));
    EXPECT_EQ("34aa973cd4c4daa4f61eeb2bdbad27316534016f", Hex(InterfaceGuid::Sha1(std::string(1000000, 'a'))));
}

TEST(InterfaceGuid, NameBasedIsRfc4122Version5)
{
    const InterfaceGuid::Uuid dns = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                                     0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
    // The version shows as the 5 that opens the third group, and the text is upper-case inside
    // braces.
    EXPECT_EQ("{886313E1-3B8A-5372-9B90-0C9AEE199E5D}",
              InterfaceGuid::Text(InterfaceGuid::NameBased(dns, "python.org")));
}

TEST(InterfaceGuid, ComesFromTheHardwareAddressOrElseTheName)
{
    const std::vector<uint8_t> mac = {0x02, 0xfc, 0x00, 0x00, 0x00, 0x01};
    // Pinned: a change here changes every saved filter state of host adapters.
    EXPECT_EQ("{2434C01B-2A74-5661-8149-2776344F3E22}", InterfaceGuid::Derive(mac, "eth0"));
    EXPECT_EQ("{F17D7F84-C247-5C29-A54E-B7A38C4E4BC5}", InterfaceGuid::Derive({0, 0, 0, 0, 0, 0}, "lo"));
    // Setting the third argument changes the GUID for the same MAC and name; this expected text
    // appears again for the VLAN entry of the made-up interface list.
    EXPECT_EQ("{4A680ABC-941C-5CA3-A555-2E6B5ADC2672}", InterfaceGuid::Derive(mac, "eth0.7", true));

    // Equal GUIDs under two names show that a nonzero MAC decides alone, and the next check shows
    // that changing the MAC's last byte changes the GUID.
    EXPECT_EQ(InterfaceGuid::Derive(mac, "eth0"), InterfaceGuid::Derive(mac, "enp3s0")) << "a renamed card keeps it";
    EXPECT_NE(InterfaceGuid::Derive(mac, "eth0"), InterfaceGuid::Derive({0x02, 0xfc, 0, 0, 0, 2}, "eth0"));
    // An empty MAC counts as all zeros, so the name decides and lo and tun0 differ.
    EXPECT_EQ(InterfaceGuid::Derive({}, "lo"), InterfaceGuid::Derive({0, 0, 0, 0, 0, 0}, "lo"));
    EXPECT_NE(InterfaceGuid::Derive({}, "lo"), InterfaceGuid::Derive({}, "tun0"));
    // Checks for the version digit 5 and a variant digit from 8 to B in a GUID derived from the
    // name.
    const std::regex version5(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-5[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})");
    EXPECT_TRUE(std::regex_match(InterfaceGuid::Derive({}, "tun0"), version5));
}

// ---- HostInterfaces --------------------------------------------------------------------

TEST(HostInterfaces, MadeUpListIsOrderedByIndexWithAddressesAndGuids)
{
    sockaddr_ll loLink{}, ethLink{}, vlanLink{};
    loLink.sll_family = ethLink.sll_family = vlanLink.sll_family = AF_PACKET;
    loLink.sll_ifindex = 1;
    loLink.sll_halen = 6;
    ethLink.sll_ifindex = 2;
    ethLink.sll_halen = 6;
    const uint8_t mac[6] = {0x02, 0xfc, 0x00, 0x00, 0x00, 0x01};
    std::memcpy(ethLink.sll_addr, mac, 6);
    vlanLink = ethLink;
    vlanLink.sll_ifindex = 3;
    auto v4 = [](const char* text) {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        ::inet_pton(AF_INET, text, &in.sin_addr);
        return in;
    };
    sockaddr_in loAddress = v4("127.0.0.1"), loMask = v4("255.0.0.0"), ethAddress = v4("192.0.2.2"),
                ethMask = v4("255.255.255.0"), ethBroadcast = v4("192.0.2.255"), vlanAddress = v4("198.51.100.7"),
                noBroadcast = v4("0.0.0.0");
    sockaddr_in6 ethV6{};
    ethV6.sin6_family = AF_INET6;
    ::inet_pton(AF_INET6, "fd00::2", &ethV6.sin6_addr);
    char eth0[] = "eth0", lo[] = "lo", vlan[] = "eth0.7";
    const unsigned ethFlags = IFF_UP | IFF_BROADCAST | IFF_RUNNING, loFlags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
    // getifaddrs order: link-layer entries, then IPv4, then IPv6.
    ifaddrs entries[7] = {};
    // Fills entry i and chains it to the next one, forming a single list as getifaddrs returns it;
    // mask and broadcast default to null.
    auto link = [&](int i, char* name, unsigned flags, void* address, void* mask = nullptr, void* broadcast = nullptr) {
        entries[i].ifa_name = name;
        entries[i].ifa_flags = flags;
        entries[i].ifa_addr = static_cast<sockaddr*>(address);
        entries[i].ifa_netmask = static_cast<sockaddr*>(mask);
        entries[i].ifa_broadaddr = static_cast<sockaddr*>(broadcast);
        entries[i].ifa_next = i + 1 < 7 ? &entries[i + 1] : nullptr;
    };
    link(0, eth0, ethFlags, &ethLink);
    link(1, lo, loFlags, &loLink);
    // These flags lack IFF_UP, so list[2].up() must be false.
    link(2, vlan, ethFlags & ~IFF_UP, &vlanLink);
    link(3, eth0, ethFlags, &ethAddress, &ethMask, &ethBroadcast);
    link(4, lo, loFlags, &loAddress, &loMask, &loAddress);  // the peer address of lo is itself
    link(5, eth0, ethFlags, &ethV6);
    link(6, vlan, ethFlags & ~IFF_UP, &vlanAddress, &ethMask, &noBroadcast);  // added without `brd`

    // Seven entries under three names collapse into three interfaces, sorted by index (lo 1, eth0
    // 2, eth0.7 3) even though eth0 comes first in the entries.
    const auto list = HostInterfaces::From(entries);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("lo", list[0].name);
    EXPECT_EQ("eth0", list[1].name);
    EXPECT_EQ("eth0.7", list[2].name);
    EXPECT_EQ("lo (127.0.0.1)", list[0].displayName());
    // The IPv6 entry adds to the display name but not to ipv4, which keeps one entry.
    EXPECT_EQ("eth0 (192.0.2.2, fd00::2)", list[1].displayName());
    EXPECT_EQ("eth0.7 (198.51.100.7)", list[2].displayName());
    EXPECT_TRUE(list[0].loopback());
    EXPECT_FALSE(list[0].ipv4[0].hasBroadcast) << "lo's peer address is no broadcast address";
    ASSERT_EQ(1u, list[1].ipv4.size());
    EXPECT_TRUE(list[1].ipv4[0].hasBroadcast);
    EXPECT_EQ("192.0.2.255", HostInterface::AddressText(list[1].ipv4[0].broadcast));
    EXPECT_FALSE(list[2].up());
    ASSERT_EQ(1u, list[2].ipv4.size());
    EXPECT_FALSE(list[2].ipv4[0].hasBroadcast) << "0.0.0.0 is no broadcast address";
    EXPECT_EQ(InterfaceGuid::Derive({}, "lo"), list[0].guid);
    EXPECT_EQ("{2434C01B-2A74-5661-8149-2776344F3E22}", list[1].guid);
    EXPECT_EQ("{4A680ABC-941C-5CA3-A555-2E6B5ADC2672}", list[2].guid) << "a VLAN shares its card's address";
}

TEST(HostInterfaces, ThisMachinesListIsStableAndHasLoopback)
{
    // Two reads of the live list must agree, indexes must rise strictly, and each GUID may appear
    // only once.
    const auto first = HostInterfaces::List();
    const auto second = HostInterfaces::List();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    std::set<std::string> guids;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, second[i].name);
        EXPECT_EQ(first[i].guid, second[i].guid);
        // Each index must match what the kernel gives for that name right now.
        EXPECT_EQ(first[i].index, ::if_nametoindex(first[i].name.c_str()));
        if (i > 0) {
            EXPECT_LT(first[i - 1].index, first[i].index);
        }
        EXPECT_TRUE(guids.insert(first[i].guid).second) << "GUID of " << first[i].name << " given twice";
    }
    const HostInterface* lo = HostTest::FindInterface(first, "lo");
    ASSERT_NE(nullptr, lo);
    EXPECT_TRUE(lo->loopback());
    EXPECT_EQ(InterfaceGuid::Derive({}, "lo"), lo->guid);
}

// ---- HostConfig ------------------------------------------------------------------------

TEST(HostConfig, ReadsTheHostObjectAndIgnoresWhatIsMalformed)
{
    const HostConfig full = HostConfig::From(Json::parse(
        R"({"host": {"adapters": true, "discovery": {"interfaces": ["lo", "veth1", "lo"], "timeoutMs": 120}}})"));
    EXPECT_TRUE(full.adapters);
    // The repeated lo is dropped and the order of first appearance is kept.
    EXPECT_EQ((std::vector<std::string>{"lo", "veth1"}), full.discoveryInterfaces);
    EXPECT_EQ(120ms, full.discoveryTimeout);

    const HostConfig none = HostConfig::From(Json::parse(DemoSystem::Json()));
    EXPECT_FALSE(none.adapters) << "the demo system stays simulated";
    EXPECT_TRUE(none.discoveryInterfaces.empty()) << "the demo system lists no interface to discover through";

    // Each case lacks a well-formed adapters flag, interface list or timeout, so the four checks
    // below must all find the defaults. "Up" shows that the keyword is case-sensitive, and "up"
    // inside an array is just a name that no interface has.
    const char* const malformed[] = {
        R"({"host": {"adapters": "yes", "discovery": {"interfaces": "lo"}}})",
        R"({"host": {"adapters": 1, "discovery": ["lo"]}})",
        R"({"host": {"discovery": {"interfaces": [1, null, {"name": "lo"}], "timeoutMs": "300"}}})",
        R"({"host": true})",
        R"({"host": {"discovery": {"interfaces": "Up"}}})",
        R"({"host": {"discovery": {"interfaces": "all"}}})",
        R"({"host": {"discovery": {"interfaces": ["up"]}, "interfaces": "up"}})",
    };
    for (const char* text : malformed) {
        const HostConfig config = HostConfig::From(Json::parse(text));
        EXPECT_FALSE(config.adapters) << text;
        EXPECT_FALSE(config.discoverEveryUpInterface) << text;
        EXPECT_TRUE(config.DiscoveryThrough({Interface("lo", IFF_UP | IFF_LOOPBACK, true)}).empty()) << text;
        EXPECT_EQ(std::chrono::milliseconds(HostConfig::kDefaultTimeoutMs), config.discoveryTimeout) << text;
    }
    // Out-of-range timeouts are clamped: -5 gives 1 ms and 1e9 gives 10000 ms.
    EXPECT_EQ(1ms, HostConfig::From(Json::parse(R"({"host": {"discovery": {"timeoutMs": -5}}})")).discoveryTimeout);
    EXPECT_EQ(10000ms,
              HostConfig::From(Json::parse(R"({"host": {"discovery": {"timeoutMs": 1e9}}})")).discoveryTimeout);
}

TEST(HostConfig, AListKeepsItsOrderWithEachNameOnce)
{
    const struct {
        Json names;
        std::vector<std::string> kept;
    } cases[] = {
        {Json::array(), {}},
        {{"b", "a", "b", "c", "a", "a"}, {"b", "a", "c"}},
        {{"lo", 7, "lo", nullptr, "eth0"}, {"lo", "eth0"}},
        {{"x", "X", "x "}, {"x", "X", "x "}},
    };
    for (const auto& c : cases) {
        const Json system = {{"host", {{"discovery", {{"interfaces", c.names}}}}}};
        EXPECT_EQ(c.kept, HostConfig::From(system).discoveryInterfaces) << c.names;
    }
}

// "up" is the interfaces that are up with an IPv4 address when the rescan runs, lo
// included; a list is the interfaces it names that exist, in its order.
TEST(HostConfig, DiscoveryGoesThroughEveryInterfaceUpWithIpv4OrThroughTheListsOwn)
{
    // eth1 is down and eth2 has no IPv4 address, so "up" leaves both out. A list, by contrast,
    // keeps eth1 even though it is down, and drops "gone", which does not exist.
    const std::vector<HostInterface> machine{
        Interface("lo", IFF_UP | IFF_LOOPBACK, true),  Interface("eth0", IFF_UP | IFF_BROADCAST, true),
        Interface("eth1", IFF_BROADCAST, true),        Interface("eth2", IFF_UP | IFF_BROADCAST, false),
        Interface("veth9", IFF_UP | IFF_BROADCAST, true),
    };
    const struct {
        Json interfaces;
        std::vector<std::string> through;
    } cases[] = {
        {"up", {"lo", "eth0", "veth9"}},
        {{"veth9", "eth1", "gone", "lo"}, {"veth9", "eth1", "lo"}},
        {Json::array(), {}},
    };
    for (const auto& c : cases) {
        const Json system = {{"host", {{"discovery", {{"interfaces", c.interfaces}}}}}};
        std::vector<std::string> names;
        for (const HostInterface& host : HostConfig::From(system).DiscoveryThrough(machine))
            names.push_back(host.name);
        EXPECT_EQ(c.through, names) << c.interfaces;
    }
}

// ---- The transport-layer library in host mode ---------------------------------------------

class HostAdapters : public testing::Test {
protected:
    void SetUp() override
    {
        // Load is expected to return an empty text; any other text becomes the assertion's
        // message.
        ASSERT_TRUE(library.Load().empty());
        ASSERT_TRUE(library.ResolveEntryPoints());
        // Clears any list left by an earlier test before this one builds its own.
        library.deleteBindingList(0, 0);
    }
    void TearDown() override { library.deleteBindingList(0, 0); }

    std::vector<std::pair<std::string, std::string>> Bindings()
    {
        // The list is rebuilt on every call, so it reflects the system file as last written.
        library.deleteBindingList(0, 0);
        uint64_t count = 0;
        // The count returned here bounds the queries that follow.
        EXPECT_EQ(0, library.createBindingList("qv_gigecapture", &count, 0, 0));
        std::vector<std::pair<std::string, std::string>> bindings;
        for (uint64_t i = 0; i < count; ++i)
            bindings.emplace_back(Text(i, TransportLayerApi::BINDING_INFO_ADAPTER_NAME),
                                  Text(i, TransportLayerApi::BINDING_INFO_ADAPTER_GUID));
        return bindings;
    }
    std::string Text(uint64_t binding, int32_t info)
    {
        char text[512] = {};
        size_t size = sizeof text;
        EXPECT_EQ(0, library.queryBindingInfo(binding, info, nullptr, text, &size));
        return text;
    }
    bool Enabled(uint64_t binding)
    {
        // 9 is a sentinel: if the call does not write the byte it stays nonzero and reads as
        // enabled, which fails the EXPECT_FALSE that uses it.
        uint8_t enabled = 9;
        size_t size = 1;
        EXPECT_EQ(0,
                  library.queryBindingInfo(binding, TransportLayerApi::BINDING_INFO_ENABLED, nullptr, &enabled, &size));
        return enabled != 0;
    }

    // Declared before library, so it is constructed first and destroyed after it.
    TempSystem system{HostTest::HostSystem({})};
    TransportLayer library;
};

TEST_F(HostAdapters, BindingsAreTheMachinesInterfacesInOrderWhileTheKernelHasTheFilter)
{
    // Host-mode bindings need the kernel's filter, as the next test shows, so without it this test
    // is skipped with the filter's reason.
    KernelFilter filter;
    if (!filter.problem().empty())
        GTEST_SKIP() << filter.problem();
    const auto hosts = HostInterfaces::List();
    const auto bindings = Bindings();
    ASSERT_EQ(hosts.size(), bindings.size());
    for (size_t i = 0; i < hosts.size(); ++i) {
        EXPECT_EQ(hosts[i].displayName(), bindings[i].first);
        EXPECT_EQ(hosts[i].guid, bindings[i].second);
        EXPECT_EQ(hosts[i].name, Text(i, TransportLayerApi::BINDING_INFO_HOST_INTERFACE));
        EXPECT_FALSE(Enabled(i)) << "installing attaches the filter to no interface by itself";
    }
    // rfind at position 0 is a prefix test; lo's display name begins with its loopback address.
    EXPECT_EQ(0u, bindings[0].first.rfind("lo (127.0.0.1", 0)) << "lo comes first";
}

TEST_F(HostAdapters, NoBindingsWithoutTheKernelsFilterAndFileAdaptersWithoutHostMode)
{
    // The file says installed, but in host mode only the kernel's filter counts.
    ASSERT_TRUE(system.Read()["driver"]["installed"].get<bool>());
    uint8_t installed = 9;
    // The sentinel 9 again catches a call that writes nothing; 0 here means not installed even
    // though the file says installed.
    EXPECT_EQ(0, library.isDriverInstalled("qv_gigecapture", &installed, 0, 0));
    EXPECT_EQ(0, installed);
    EXPECT_TRUE(Bindings().empty());

    Json document;
    document = Json::parse(DemoSystem::Json());
    // With adapters set to false the library lists the file's adapters, of which the demo system
    // has three.
    document["host"] = {{"adapters", false}, {"discovery", {{"interfaces", Json::array()}}}};
    system.Write(document);
    const auto bindings = Bindings();
    ASSERT_EQ(3u, bindings.size());
    EXPECT_EQ("Onboard Gigabit Network Connection", bindings[0].first);
    // A file adapter is no interface of this machine, whatever it is called.
    document["adapters"][0]["name"] = "lo";
    system.Write(document);
    // Renamed lo, the file adapter still gets no host interface, so that query returns an empty
    // text.
    ASSERT_EQ("lo", Bindings()[0].first);
    EXPECT_EQ("", Text(0, TransportLayerApi::BINDING_INFO_HOST_INTERFACE));
}
