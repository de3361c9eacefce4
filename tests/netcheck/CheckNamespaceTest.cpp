// kestrine-check run as a user runs it, inside a network namespace of the test's own with
// a veth pair whose two ends are set differently: the report must say exactly that.
#include "tests/netcheck/VethPair.h"

#include "tests/host/HostTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace {

const std::string kCheckProgram = std::string(KESTRINE_BIN_DIR) + "/kestrine-check";

HostTest::CommandResult CheckIn(const VethPair& pair, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"ip", "netns", "exec", pair.netns(), kCheckProgram});
    return HostTest::Run(arguments);
}

const nlohmann::json& ChecksOf(const nlohmann::json& report, const std::string& name)
{
    for (const auto& interface : report["interfaces"]) {
        if (interface["name"] == name)
            return interface["checks"];
    }
    throw std::runtime_error("no interface " + name + " in " + report.dump());
}

const nlohmann::json& CheckOf(const nlohmann::json& checks, const std::string& id)
{
    for (const auto& check : checks) {
        if (check["id"] == id)
            return check;
    }
    throw std::runtime_error("no check " + id);
}

}  // namespace

TEST(CheckNamespace, ReportsTheJumboEndAndTheStrictEndOfAVethPairAsTheyAreSet)
{
    VethPair pair(true);
    if (!pair.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << pair.problem();

    // Without names: every interface that is up except loopback (up too).
    const auto result = CheckIn(pair, {"--json"});
    ASSERT_EQ(1, result.exitCode) << result.output;
    const auto report = nlohmann::json::parse(result.output);
    ASSERT_EQ(2u, report["interfaces"].size()) << report.dump(2);
    const std::set<std::string> names{report["interfaces"][0]["name"], report["interfaces"][1]["name"]};
    EXPECT_EQ((std::set<std::string>{pair.jumbo(), pair.standard()}), names);

    // A new namespace starts with the machine's `default`; it has no routes.
    std::string byDefault = HostTest::Run({"ip", "netns", "exec", pair.netns(), "cat",
                                           "/proc/sys/net/ipv4/conf/default/rp_filter"}).output;
    byDefault = "default " + byDefault.substr(0, byDefault.find('\n'));
    const auto& jumbo = ChecksOf(report, pair.jumbo());
    const auto& standard = ChecksOf(report, pair.standard());
    const struct {
        const nlohmann::json& checks;
        const char* id;
        const char* status;
        std::string value;
        nlohmann::json fix;
    } expected[] = {
        {jumbo, "mtu", "pass", "9000 (device maximum 65535)", nullptr},
        {standard, "mtu", "warn", "1500 (device maximum 65535)",
         "sudo ip link set dev " + pair.standard() + " mtu 9000"},
        {jumbo, "rp-filter", "pass", "0 (all 0, " + byDefault + ", " + pair.jumbo() + " 0; no default route)",
         nullptr},
        {standard, "rp-filter", "warn", "1 (all 0, " + byDefault + ", " + pair.standard() + " 1; no default route)",
         "sudo sysctl -w net.ipv4.conf." + pair.standard() + ".rp_filter=0"},
    };
    for (const auto& e : expected) {
        const auto& check = CheckOf(e.checks, e.id);
        EXPECT_EQ(e.status, check["status"]) << check.dump();
        EXPECT_EQ(e.value, check["value"]) << check.dump();
        EXPECT_EQ(e.fix, check["fix"]) << check.dump();
    }
    // What the veth driver answers for its rings and coalescing is its own affair; either a
    // value judged or not applicable with the reason, the same on both ends.
    for (const char* id : {"interrupt-moderation", "ring-configurable", "rx-ring", "rss-queues"}) {
        const auto& one = CheckOf(jumbo, id);
        const auto& other = CheckOf(standard, id);
        EXPECT_EQ(one["status"], other["status"]) << id;
        EXPECT_EQ(one["value"], other["value"]) << id;
        if (one["status"] == "n/a") {
            EXPECT_FALSE(one["value"].get<std::string>().empty()) << one.dump();
        }
    }
}

TEST(CheckNamespace, TheTableShowsTheFixBesideTheWarningAndTheStatusSaysWhatIsToFix)
{
    VethPair pair(true);
    if (!pair.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << pair.problem();

    const auto standard = CheckIn(pair, {pair.standard()});
    EXPECT_EQ(1, standard.exitCode) << standard.output;
    EXPECT_EQ(0u, standard.output.rfind("INTERFACE", 0)) << standard.output;
    for (const std::string& row : {pair.standard() + " +mtu +warn +1500 \\(device maximum 65535\\) +9000 +sudo ip link "
                                   "set dev " + pair.standard() + " mtu 9000\n",
                                   pair.standard() + " +rp-filter +warn .*net.ipv4.conf." + pair.standard() +
                                       ".rp_filter=0\n"})
        EXPECT_TRUE(testing::internal::RE::PartialMatch(standard.output, testing::internal::RE(row)))
            << row << " in\n" << standard.output;

    const auto unknown = CheckIn(pair, {"--json", pair.jumbo(), "eth-not-here0"});
    EXPECT_EQ(2, unknown.exitCode);
    EXPECT_EQ("kestrine-check: no network interface named 'eth-not-here0'\n", unknown.output);
}
