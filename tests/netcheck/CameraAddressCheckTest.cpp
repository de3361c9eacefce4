// The address checks on made-up interfaces and a table of routes, the proposal of a free
// address, and the parsing of addresses that comes before them.
#include "netcheck/AddressProposal.h"
#include "netcheck/CameraAddressCheck.h"
#include "netcheck/ForceIpSender.h"
#include "netcheck/Ipv4Network.h"
#include "netcheck/KernelRoutes.h"

#include <gtest/gtest.h>

#include <map>

namespace {

uint32_t Ip(const char* text)
{
    return *Ipv4Network::ParseAddress(text);
}

Ipv4Network Net(const char* text)
{
    return *Ipv4Network::Parse(text);
}

class TableRoutes : public RouteLookup {
public:
    explicit TableRoutes(std::map<std::string, std::string> routes) : routes_(std::move(routes)) {}
    std::optional<std::string> OutgoingInterface(uint32_t address) const override
    {
        const auto found = routes_.find(Ipv4Network::AddressText(address));
        return found == routes_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

private:
    std::map<std::string, std::string> routes_;
};

using Camera = CameraAddressCheck::Camera;
using Kind = CameraAddressCheck::Kind;

}  // namespace

TEST(CameraAddressCheck, OneLinePerCameraInTroubleAndPerPairOfAdaptersSharingANetwork)
{
    const std::vector<CameraAddressCheck::Adapter> adapters = {
        {"eth0", true, {Net("192.0.2.1/24")}},
        {"eth1", true, {Net("198.51.100.1/24"), Net("203.0.113.1/25")}},
        {"eth2", true, {Net("203.0.113.129/25")}},
        {"wlan0", true, {Net("192.0.2.200/24")}},
        {"eth3", false, {Net("198.51.100.2/24")}},  // down: shares nothing
    };
    const std::vector<Camera> cameras = {
        {"FRESH", "02:00:00:00:00:01", Ip("169.254.7.7"), 0xFFFF0000, {"eth0"}},
        {"GOOD", "02:00:00:00:00:02", Ip("192.0.2.7"), 0xFFFFFF00, {"eth0"}},
        {"SECOND", "02:00:00:00:00:03", Ip("203.0.113.9"), 0xFFFFFF80, {"eth1"}},
        {"ROUTED", "02:00:00:00:00:04", Ip("192.0.2.8"), 0xFFFFFF00, {"eth0"}},
        {"TWICE", "02:00:00:00:00:05", Ip("192.0.2.9"), 0xFFFFFF00, {"eth0", "wlan0"}},
        {"UNKNOWN", "", 0, 0, {"eth0"}},
        {"ELSEWHERE", "02:00:00:00:00:06", Ip("198.51.100.9"), 0xFFFFFF00, {"eth9"}},
    };
    const TableRoutes routes({{"192.0.2.7", "eth0"},
                              {"192.0.2.8", "wlan0"},
                              {"192.0.2.9", "wlan0"},
                              {"203.0.113.9", "eth1"},
                              {"169.254.7.7", "wlan0"}});
    const auto findings = CameraAddressCheck(cameras, adapters).Run(routes);

    const struct {
        Kind kind;
        const char* interface;
        const char* text;
    } expected[] = {
        {Kind::OutsideNetwork, "eth0",
         "Warning: Camera FRESH at 169.254.7.7/16 answered through adapter eth0 (192.0.2.1/24) from outside its "
         "network: it cannot be opened until its address is changed; right-click the adapter and choose Assign "
         "Camera Addresses."},
        {Kind::RoutedElsewhere, "eth0",
         "Warning: Camera ROUTED at 192.0.2.8/24 answered through adapter eth0 (192.0.2.1/24), but the route to it "
         "leaves through wlan0: it cannot be opened reliably; give each adapter a network of its own."},
        {Kind::SharedNetwork, "eth0",
         "Warning: Adapters eth0 (192.0.2.1/24) and wlan0 (192.0.2.200/24) share the network 192.0.2.0/24: answers "
         "from cameras may leave through the wrong adapter; give each adapter a network of its own."},
    };
    ASSERT_EQ(std::size(expected), findings.size());
    for (size_t i = 0; i < findings.size(); ++i) {
        EXPECT_EQ(expected[i].kind, findings[i].kind) << "finding " << i;
        EXPECT_EQ(expected[i].interface, findings[i].interface) << "finding " << i;
        EXPECT_EQ(expected[i].text, findings[i].text) << "finding " << i;
    }
}

TEST(CameraAddressCheck, NamesTheCamerasOutsideTheNetworkOfEachAdapter)
{
    const CameraAddressCheck check(
        {
            {"A", "02:00:00:00:00:01", Ip("198.51.100.7"), 0xFFFFFF00, {"eth0", "eth1"}},
            {"B", "02:00:00:00:00:02", Ip("192.0.2.7"), 0xFFFFFF00, {"eth0"}},
        },
        {{"eth0", true, {Net("192.0.2.1/24")}}, {"eth1", true, {}}, {"eth2", true, {Net("198.51.100.1/24")}}});
    const auto serials = [&check](const char* interface) {
        std::vector<std::string> found;
        for (const auto& camera : check.OutsideCameras(interface))
            found.push_back(camera.serial);
        return found;
    };
    EXPECT_EQ(std::vector<std::string>{"A"}, serials("eth0"));
    EXPECT_EQ(std::vector<std::string>{"A"}, serials("eth1")) << "an adapter without IPv4 networks";
    EXPECT_EQ(std::vector<std::string>{}, serials("eth2")) << "nobody answered through it";
    EXPECT_EQ(std::vector<std::string>{}, serials("eth9"));
    EXPECT_EQ((std::vector<uint32_t>{Ip("198.51.100.7"), Ip("192.0.2.7")}), check.CameraAddresses());
}

TEST(AddressProposal, ProposesTheFirstFreeAddressAndRefusesBadOnes)
{
    EXPECT_EQ(Ip("192.0.2.2"), AddressProposal::Propose(Net("192.0.2.1/24"), {}));
    EXPECT_EQ(Ip("192.0.2.4"), AddressProposal::Propose(Net("192.0.2.1/24"), {Ip("192.0.2.2"), Ip("192.0.2.3")}));
    EXPECT_EQ(Ip("192.0.2.1"), AddressProposal::Propose(Net("192.0.2.254/24"), {})) << "wraps past broadcast and network";
    EXPECT_EQ(Ip("192.0.2.2"), AddressProposal::Propose(Net("192.0.2.1/30"), {}));
    EXPECT_EQ(std::nullopt, AddressProposal::Propose(Net("192.0.2.1/30"), {Ip("192.0.2.2")})) << "full";
    EXPECT_EQ(std::nullopt, AddressProposal::Propose(Net("192.0.2.1/31"), {}));

    const Ipv4Network adapter = Net("192.0.2.1/24");
    const std::vector<uint32_t> taken = {Ip("192.0.2.7")};
    const struct {
        const char* text;
        const char* refusal;  // null: accepted
    } cases[] = {
        {"192.0.2.50", nullptr},
        {"192.0.2.254", nullptr},
        {"198.51.100.50", "198.51.100.50 is outside the adapter's network 192.0.2.0/24."},
        {"192.0.2.0", "192.0.2.0 is the network's own address of 192.0.2.0/24."},
        {"192.0.2.255", "192.0.2.255 is the broadcast address of 192.0.2.0/24."},
        {"192.0.2.1", "192.0.2.1 is the adapter's own address."},
        {"192.0.2.7", "192.0.2.7 is already used by another camera."},
        {"192.0.2", "\"192.0.2\" is no IPv4 address (four numbers from 0 to 255 with dots between them)."},
        {"", "\"\" is no IPv4 address (four numbers from 0 to 255 with dots between them)."},
    };
    for (const auto& c : cases) {
        const auto refusal = AddressProposal::Refusal(c.text, adapter, taken);
        EXPECT_EQ(c.refusal ? std::optional<std::string>(c.refusal) : std::nullopt, refusal) << c.text;
    }
}

TEST(Ipv4Network, ReadsAddressesWithPrefixesAndMacAddresses)
{
    const struct {
        const char* text;
        bool valid;
        uint32_t address;
        unsigned prefix;
    } cases[] = {
        {"192.0.2.50/24", true, 0xC0000232, 24}, {"192.0.2.50/32", true, 0xC0000232, 32},
        {"192.0.2.50/0", true, 0xC0000232, 0},   {"192.0.2.50", false, 0, 0},
        {"192.0.2.50/33", false, 0, 0},          {"192.0.2.50/", false, 0, 0},
        {"192.0.2.50/-1", false, 0, 0},          {"192.0.2.50/24x", false, 0, 0},
        {"192.0.2.500/24", false, 0, 0},         {"/24", false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto network = Ipv4Network::Parse(c.text);
        ASSERT_EQ(c.valid, network.has_value()) << c.text;
        if (network) {
            EXPECT_EQ(c.address, network->address) << c.text;
            EXPECT_EQ(c.prefix, network->prefix) << c.text;
        }
    }
    EXPECT_EQ(24u, Ipv4Network::PrefixOf(0xFFFFFF00));
    EXPECT_EQ(std::nullopt, Ipv4Network::PrefixOf(0xFF00FF00)) << "a mask with holes";
    EXPECT_TRUE(Net("192.0.2.1/24").overlaps(Net("192.0.2.200/25")));
    EXPECT_FALSE(Net("203.0.113.1/25").overlaps(Net("203.0.113.129/25")));

    const auto mac = ForceIpSender::ParseMac("02:00:5E:00:53:07");
    ASSERT_TRUE(mac);
    EXPECT_EQ("02:00:5e:00:53:07", ForceIpSender::MacText(*mac));
    EXPECT_TRUE(ForceIpSender::ParseMac("02-00-5e-00-53-07"));
    for (const char* bad : {"02:00:5e:00:53", "02:00:5e:00:53:07:01", "02:00:5e:00:53:0g", "020:0:5e:00:53:07",
                            "02:00:5e:00:53 07", ""})
        EXPECT_FALSE(ForceIpSender::ParseMac(bad)) << bad;
}

TEST(KernelRoutes, TheRouteToALoopbackAddressLeavesThroughLo)
{
    EXPECT_EQ("lo", KernelRoutes().OutgoingInterface(Ip("127.0.0.1")));
}
