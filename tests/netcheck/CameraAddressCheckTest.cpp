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
    // Dereferences the result without a check, so it must only be given text that parses.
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
    // Each adapter has a name, an up flag, a second flag set here only for lo, and its IPv4
    // networks.
    const std::vector<CameraAddressCheck::Adapter> adapters = {
        {"eth0", true, false, {Net("192.0.2.1/24")}},
        {"eth1", true, false, {Net("198.51.100.1/24"), Net("203.0.113.1/25")}},
        {"eth2", true, false, {Net("203.0.113.129/25")}},
        {"wlan0", true, false, {Net("192.0.2.200/24")}},
        {"eth3", false, false, {Net("198.51.100.2/24")}},  // down: shares nothing
        {"lo", true, true, {Net("127.0.0.1/8")}},
    };
    // Each camera has a serial, a MAC, an address or none, a subnet mask, and the adapters it
    // answered through.
    const std::vector<Camera> cameras = {
        {"FRESH", "02:00:00:00:00:01", Ip("169.254.7.7"), 0xFFFF0000, {"eth0"}},
        {"GOOD", "02:00:00:00:00:02", Ip("192.0.2.7"), 0xFFFFFF00, {"eth0"}},
        {"SECOND", "02:00:00:00:00:03", Ip("203.0.113.9"), 0xFFFFFF80, {"eth1"}},
        {"ROUTED", "02:00:00:00:00:04", Ip("192.0.2.8"), 0xFFFFFF00, {"eth0"}},
        {"TWICE", "02:00:00:00:00:05", Ip("192.0.2.9"), 0xFFFFFF00, {"eth0", "wlan0"}},
        {"UNKNOWN", "", std::nullopt, 0, {"eth0"}},
        {"ELSEWHERE", "02:00:00:00:00:06", Ip("198.51.100.9"), 0xFFFFFF00, {"eth9"}},
        // In eth0's network, answering through eth2 too: judged by eth0 alone.
        {"BOTH", "02:00:00:00:00:07", Ip("192.0.2.10"), 0xFFFFFF00, {"eth0", "eth2"}},
        {"NONE", "02:00:00:00:00:08", Ip("0.0.0.0"), 0, {"eth2"}},
        {"CLASH", "02:00:00:00:00:09", Ip("192.0.2.1"), 0xFFFFFF00, {"eth0"}},
        {"CLASHOTHER", "02:00:00:00:00:0a", Ip("203.0.113.129"), 0xFFFFFF80, {"eth1"}},
        {"ZEROMAC", "00:00:00:00:00:00", Ip("198.51.100.20"), 0, {"eth2"}},
        {"OUTBOTH", "02:00:00:00:00:0b", Ip("10.0.0.7"), 0xFF000000, {"eth0", "eth2"}},
        {"LOCAL", "00:00:00:00:00:00", Ip("127.0.0.1"), 0xFF000000, {"lo"}},  // a program on this machine
    };
    const TableRoutes routes({{"192.0.2.7", "eth0"},
                              {"192.0.2.8", "wlan0"},
                              {"192.0.2.9", "wlan0"},
                              {"192.0.2.10", "eth0"},
                              {"192.0.2.1", "lo"},
                              {"203.0.113.9", "eth1"},
                              {"169.254.7.7", "wlan0"},
                              {"127.0.0.1", "lo"}});
    // Findings come in the cameras' order, with the shared-network pair last; GOOD, SECOND, TWICE,
    // UNKNOWN, ELSEWHERE, BOTH and LOCAL give none.
    const auto findings = CameraAddressCheck(cameras, adapters).Run(routes);

    // CLASH is routed through lo, yet it is reported as a clash rather than as routed elsewhere;
    // ZEROMAC's mask 0 is written as a mask rather than a prefix, and its fix changes because
    // FORCEIP cannot name it.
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
        {Kind::NoAddress, "eth2",
         "Warning: Camera NONE answered through adapter eth2 (203.0.113.129/25) from 0.0.0.0: it has no address and "
         "cannot be opened until it is given one; right-click the adapter and choose Assign Camera Addresses."},
        {Kind::AddressClash, "eth0",
         "Warning: Camera CLASH at 192.0.2.1/24 answered through adapter eth0 (192.0.2.1/24) with the address of "
         "adapter eth0 itself: the address is used twice, and neither can be reached reliably; right-click the "
         "adapter and choose Assign Camera Addresses."},
        {Kind::AddressClash, "eth1",
         "Warning: Camera CLASHOTHER at 203.0.113.129/25 answered through adapter eth1 (198.51.100.1/24, "
         "203.0.113.1/25) with the address of adapter eth2 itself: the address is used twice, and neither can be "
         "reached reliably; right-click the adapter and choose Assign Camera Addresses."},
        {Kind::OutsideNetwork, "eth2",
         "Warning: Camera ZEROMAC at 198.51.100.20 with subnet mask 0.0.0.0 answered through adapter eth2 "
         "(203.0.113.129/25) from outside its network: it cannot be opened until its address is changed; set it in "
         "the camera's own configuration (00:00:00:00:00:00 is no camera's own MAC address, so FORCEIP cannot name "
         "the camera)."},
        {Kind::OutsideNetwork, "eth0",
         "Warning: Camera OUTBOTH at 10.0.0.7/8 answered through adapters eth0 (192.0.2.1/24) and eth2 "
         "(203.0.113.129/25) from outside their networks: it cannot be opened until its address is changed; "
         "right-click the adapter and choose Assign Camera Addresses."},
        {Kind::SharedNetwork, "eth0",
         "Warning: Adapters eth0 (192.0.2.1/24) and wlan0 (192.0.2.200/24) share the network 192.0.2.0/24: answers "
         "from cameras may leave through the wrong adapter; give each adapter a network of its own."},
    };
    // The sizes are compared first so that the loop below stays within both arrays.
    ASSERT_EQ(std::size(expected), findings.size());
    for (size_t i = 0; i < findings.size(); ++i) {
        EXPECT_EQ(expected[i].kind, findings[i].kind) << "finding " << i;
        EXPECT_EQ(expected[i].interface, findings[i].interface) << "finding " << i;
        EXPECT_EQ(expected[i].text, findings[i].text) << "finding " << i;
    }
}

TEST(CameraAddressCheck, EachAdapterOffersTheCamerasThatNeedAnAddressThroughIt)
{
    const CameraAddressCheck check(
        {
            {"A", "02:00:00:00:00:01", Ip("198.51.100.7"), 0xFFFFFF00, {"eth0", "eth1"}},
            {"B", "02:00:00:00:00:02", Ip("192.0.2.7"), 0xFFFFFF00, {"eth0"}},
            // Works in eth0's network; eth2 must not take it off there.
            {"C", "02:00:00:00:00:03", Ip("192.0.2.8"), 0xFFFFFF00, {"eth0", "eth2"}},
            {"D", "02:00:00:00:00:04", Ip("0.0.0.0"), 0, {"eth2"}},
            {"E", "02:00:00:00:00:05", Ip("192.0.2.1"), 0xFFFFFF00, {"eth0"}},
            {"F", "00:00:00:00:00:00", Ip("198.51.100.9"), 0xFFFFFF00, {"eth0"}},  // FORCEIP cannot name it
            {"G", "", std::nullopt, 0, {"eth0"}},
        },
        {{"eth0", true, false, {Net("192.0.2.1/24")}},
         {"eth1", true, false, {}},
         {"eth2", true, false, {Net("203.0.113.1/24")}},
         {"eth3", true, false, {Net("198.51.100.1/24")}}});
    // Collects the serials offered for one interface, in the cameras' order.
    const auto serials = [&check](const char* interface) {
        std::vector<std::string> found;
        for (const auto& camera : check.CamerasNeedingAddress(interface))
            found.push_back(camera.serial);
        return found;
    };
    // F is outside eth0's network too but has an all-zero MAC, and G has no known address, so
    // neither is offered; B is fine where it is.
    const struct {
        const char* interface;
        std::vector<std::string> serials;
        const char* why;
    } cases[] = {
        {"eth0", {"A", "E"}, "outside, and at the adapter's own address"},
        {"eth1", {"A"}, "an adapter without IPv4 networks"},
        {"eth2", {"D"}, "no address; not C, which eth0 holds"},
        {"eth3", {}, "nobody answered through it"},
        {"eth9", {}, "no such adapter"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.serials, serials(c.interface)) << c.interface << ": " << c.why;
    EXPECT_EQ((std::vector<uint32_t>{Ip("198.51.100.7"), Ip("192.0.2.7"), Ip("192.0.2.8"), Ip("192.0.2.1"),
                                     Ip("198.51.100.9")}),
              check.CameraAddresses())
        << "0.0.0.0 and unknown addresses take nothing";
}

TEST(AddressProposal, ProposesTheFirstFreeAddress)
{
    // The search starts after the adapter's own address: from .1 the first free address is .2, and
    // with .2 and .3 taken it is .4.
    EXPECT_EQ(Ip("192.0.2.2"), AddressProposal::Propose(Net("192.0.2.1/24"), {}));
    EXPECT_EQ(Ip("192.0.2.4"), AddressProposal::Propose(Net("192.0.2.1/24"), {Ip("192.0.2.2"), Ip("192.0.2.3")}));
    // From .254, .255 is broadcast and .0 is the network's address, so the first free one is .1.
    EXPECT_EQ(Ip("192.0.2.1"), AddressProposal::Propose(Net("192.0.2.254/24"), {})) << "wraps past broadcast and network";
    EXPECT_EQ(Ip("192.0.2.2"), AddressProposal::Propose(Net("192.0.2.1/30"), {}));
    // A /30 from .1 has only .1 and .2 for hosts; .1 is the adapter's and .2 is taken.
    EXPECT_EQ(std::nullopt, AddressProposal::Propose(Net("192.0.2.1/30"), {Ip("192.0.2.2")})) << "full";
    EXPECT_EQ(std::nullopt, AddressProposal::Propose(Net("192.0.2.1/31"), {}));
}

// The one rule of the dialog and of kestrine-check --force-ip.
TEST(AddressProposal, RefusesWhatNoCameraBehindTheAdapterMayBeGiven)
{
    const std::vector<Ipv4Network> adapter = {Net("192.0.2.1/24"), Net("198.51.100.1/24")};
    const std::vector<uint32_t> taken = {Ip("192.0.2.7")};
    const char* const mac = "02:00:5e:00:53:07";
    // An empty prefix: no prefix was given with the address.
    const std::optional<unsigned> any;
    const struct {
        const char* mac;
        const char* address;
        std::optional<unsigned> prefix;
        const char* refusal;  // null: accepted
    } cases[] = {
        {mac, "192.0.2.50", any, nullptr},
        {mac, "192.0.2.254", 24, nullptr},
        {mac, "198.51.100.50", any, nullptr},
        {mac, "192.0.2.50", 16, nullptr},
        {mac, "203.0.113.50", any, "203.0.113.50 is outside the adapter's networks 192.0.2.0/24, 198.51.100.0/24."},
        {mac, "192.0.2.0", any, "192.0.2.0 is the network's own address of 192.0.2.0/24."},
        {mac, "192.0.2.255", 24, "192.0.2.255 is the broadcast address of 192.0.2.0/24."},
        {mac, "192.0.2.127", 25, "192.0.2.127 is the broadcast address of 192.0.2.0/25."},
        {mac, "192.0.2.1", any, "192.0.2.1 is the adapter's own address."},
        {mac, "198.51.100.1", 24, "198.51.100.1 is the adapter's own address."},
        {mac, "192.0.2.7", any, "192.0.2.7 is already used by another camera."},
        {mac, "192.0.2.50", 0, "192.0.2.50/0 gives the camera no network: the prefix must be 1 or more."},
        {mac, "0.0.0.0", any, "0.0.0.0 is no address a camera can have."},
        {mac, "127.0.0.5", any, "127.0.0.5 is no address a camera can have."},
        {mac, "224.0.0.1", any, "224.0.0.1 is no address a camera can have."},
        {mac, "255.255.255.255", any, "255.255.255.255 is no address a camera can have."},
        {mac, "192.0.2", any, "\"192.0.2\" is no IPv4 address (four numbers from 0 to 255 with dots between them)."},
        {mac, "", any, "\"\" is no IPv4 address (four numbers from 0 to 255 with dots between them)."},
        {"00:00:00:00:00:00", "192.0.2.50", any,
         "00:00:00:00:00:00 is no camera's own MAC address, so FORCEIP cannot name the camera."},
        {"FF:FF:FF:FF:FF:FF", "192.0.2.50", any,
         "ff:ff:ff:ff:ff:ff is the broadcast MAC address: every camera that hears it would take the address."},
        {"01:00:5e:00:00:01", "192.0.2.50", any, "01:00:5e:00:00:01 is a multicast MAC address, which no camera has."},
        {"camera", "192.0.2.50", any, "'camera' is no MAC address (such as 00:11:1c:f0:12:34)."},
        {"", "192.0.2.50", any, "the camera's MAC address is unknown."},
    };
    for (const auto& c : cases) {
        // Refusal takes the MAC, address and prefix together with the adapter's networks and the
        // addresses already taken, and returns nothing when the address is accepted; a prefix such
        // as /16 need not match the adapter's, while a /25 decides which address is broadcast.
        const auto refusal = AddressProposal::Refusal({c.mac, c.address, c.prefix}, adapter, taken);
        EXPECT_EQ(c.refusal ? std::optional<std::string>(c.refusal) : std::nullopt, refusal)
            << c.mac << " " << c.address;
    }
    // With no adapter networks this refusal comes even for an address that would otherwise be
    // accepted.
    EXPECT_EQ("The adapter has no IPv4 address: give it one in the camera's network first.",
              AddressProposal::Refusal({mac, "192.0.2.50", any}, {}, {}));
}

TEST(ForceIpSender, NoAnswerSaysWhatToTryNextWithTheCommand)
{
    EXPECT_EQ("Check the camera's power and cable. If it is on and still does not answer, give adapter eth1 a second "
              "address in the camera's network, through which the camera can be reached as it is: sudo ip addr add "
              "198.51.100.9/24 dev eth1",
              ForceIpSender::NoAnswerAdvice("eth1", Net("198.51.100.7/24"), {Ip("198.51.100.8")}));
    EXPECT_EQ("Check the camera's power and cable. If it is on and still does not answer, give adapter eth1 a second "
              "address in the camera's network (a free ADDRESS there with its PREFIX), through which the camera can "
              "be reached as it is: sudo ip addr add ADDRESS/PREFIX dev eth1",
              ForceIpSender::NoAnswerAdvice("eth1", std::nullopt));
    // The interface name is single-quoted for the shell, so pasting the command runs no command
    // substitution.
    const std::string advice = ForceIpSender::NoAnswerAdvice("$(id)", std::nullopt);
    EXPECT_EQ("sudo ip addr add ADDRESS/PREFIX dev '$(id)'", advice.substr(advice.rfind("sudo"))) << "pasted, no command runs";
}

TEST(CameraAddressCheck, NotesWhatIsOddInWhatACameraReports)
{
    const struct {
        Camera camera;
        const char* address;
        std::vector<std::string> notes;
    } cases[] = {
        {{"OK", "02:00:00:00:00:01", Ip("192.0.2.7"), 0xFFFFFF00, {}}, "192.0.2.7/24", {}},
        {{"Z", "00:00:00:00:00:00", Ip("198.51.100.20"), 0, {}},
         "198.51.100.20 with subnet mask 0.0.0.0",
         {"00:00:00:00:00:00 is no camera's own MAC address, so FORCEIP cannot name the camera.",
          "Its subnet mask 0.0.0.0 holds no network."}},
        {{"H", "02:00:00:00:00:02", Ip("192.0.2.7"), 0xFF00FF00, {}},
         "192.0.2.7 with subnet mask 255.0.255.0",
         {"Its subnet mask 255.0.255.0 is no valid mask."}},
        {{"U", "02:00:00:00:00:03", std::nullopt, 0, {}}, "unknown", {}},
    };
    // A mask with holes, like a zero mask, is written as "with subnet mask" rather than as a
    // prefix, and an unknown address is written as "unknown".
    for (const auto& c : cases) {
        EXPECT_EQ(c.address, CameraAddressCheck::AddressText(c.camera)) << c.camera.serial;
        EXPECT_EQ(c.notes, CameraAddressCheck::Notes(c.camera)) << c.camera.serial;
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
        // Parse requires a prefix from 0 to 32: an address alone fails, while /0 parses and is
        // refused only later, by Refusal.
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

    // Upper-case hex is accepted and MacText writes it in lower case with colons; dashes are
    // accepted as separators too.
    const auto mac = ForceIpSender::ParseMac("02:00:5E:00:53:07");
    ASSERT_TRUE(mac);
    EXPECT_EQ("02:00:5e:00:53:07", ForceIpSender::MacText(*mac));
    EXPECT_TRUE(ForceIpSender::ParseMac("02-00-5e-00-53-07"));
    // Five groups, seven groups, a non-hex digit, a three-digit group, a space as separator and
    // empty text are all refused.
    for (const char* bad : {"02:00:5e:00:53", "02:00:5e:00:53:07:01", "02:00:5e:00:53:0g", "020:0:5e:00:53:07",
                            "02:00:5e:00:53 07", ""})
        EXPECT_FALSE(ForceIpSender::ParseMac(bad)) << bad;
}

TEST(KernelRoutes, TheRouteToALoopbackAddressLeavesThroughLo)
{
    // Uses the kernel's real routing table, which sends a loopback address through lo.
    EXPECT_EQ("lo", KernelRoutes().OutgoingInterface(Ip("127.0.0.1")));
}
