// kestrine-check run as a user runs it, inside a network namespace of the test's own with
// a veth pair whose two ends are set differently: the report must say exactly that.
#include "tests/netcheck/VethPair.h"

#include "tests/host/HostTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <set>
#include <thread>

namespace {

// Runs the built kestrine-check inside the network namespace a VethPair makes, through `ip netns
// exec`, and reads either its JSON report or its table. Each test first makes a VethPair and skips
// when the pair reports a problem. ChecksOf and CheckOf walk a parsed report by interface name and
// then by check id, and throw when either is absent, which fails the calling test. Ip adds extra
// links to the same namespace with `ip -n` before kestrine-check is run against it.
const std::string kCheckProgram = std::string(KESTRINE_BIN_DIR) + "/kestrine-check";

// Prepends the namespace launcher and the program path to the caller's arguments. The arguments
// arrive by value, so the caller's vector is left unchanged, and an empty list runs kestrine-check
// with no arguments at all.
HostTest::CommandResult CheckIn(const VethPair& pair, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"ip", "netns", "exec", pair.netns(), kCheckProgram});
    return HostTest::Run(arguments);
}

// Returns the checks array of the first interface whose name equals `name` exactly, byte for byte.
// The thrown message carries the whole report, so a failing test shows what was there.
const nlohmann::json& ChecksOf(const nlohmann::json& report, const std::string& name)
{
    for (const auto& interface : report["interfaces"]) {
        if (interface["name"] == name)
            return interface["checks"];
    }
    throw std::runtime_error("no interface " + name + " in " + report.dump());
}

// Runs the same first-match search over one interface's checks, by id. It throws when no check has
// the id, so the caller's expectations never run against a missing entry.
const nlohmann::json& CheckOf(const nlohmann::json& checks, const std::string& id)
{
    for (const auto& check : checks) {
        if (check["id"] == id)
            return check;
    }
    throw std::runtime_error("no check " + id);
}

// `ip -n` with the namespace's name acts on that namespace without entering it. RunStep reports
// success, and on failure it leaves its reason in `problem`, which the callers print.
bool Ip(const VethPair& pair, std::vector<std::string> arguments, std::string& problem)
{
    arguments.insert(arguments.begin(), {"ip", "-n", pair.netns()});
    return HostTest::RunStep(arguments, problem);
}

}  // namespace

TEST(CheckNamespace, ReportsTheJumboEndAndTheStrictEndOfAVethPairAsTheyAreSet)
{
    VethPair pair(true);
    if (!pair.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << pair.problem();
    // Up, but without an IPv4 address no camera can answer through it.
    std::string problem;
    // kcn0 and kcn1 are a second veth pair with both ends up and neither given an address. The
    // default run below must leave them out and report only the pair's two ends.
    ASSERT_TRUE(Ip(pair, {"link", "add", "kcn0", "up", "type", "veth", "peer", "name", "kcn1"}, problem)) << problem;
    ASSERT_TRUE(Ip(pair, {"link", "set", "kcn1", "up"}, problem)) << problem;

    // Without names: every interface that is up with an IPv4 address except loopback (up too).
    const auto result = CheckIn(pair, {"--json"});
    // Exit code 1 is expected here, with the standard end's checks warning. The output is then
    // parsed as one JSON document, and the parse throws if the table or any other text came out
    // instead.
    ASSERT_EQ(1, result.exitCode) << result.output;
    const auto report = nlohmann::json::parse(result.output);
    ASSERT_EQ(2u, report["interfaces"].size()) << report.dump(2);
    // The test does not fix the order of interfaces in the report, so the names are compared as
    // sets.
    const std::set<std::string> names{report["interfaces"][0]["name"], report["interfaces"][1]["name"]};
    EXPECT_EQ((std::set<std::string>{pair.jumbo(), pair.standard()}), names);

    // A new namespace starts with the machine's `default`; it has no routes.
    std::string byDefault = HostTest::Run({"ip", "netns", "exec", pair.netns(), "cat",
                                           "/proc/sys/net/ipv4/conf/default/rp_filter"}).output;
    // Keeps only the first line of the namespace's own default rp_filter, which is read rather
    // than assumed. A value of 2 makes byDefault "default 2" and the expected jumbo value "0 (all
    // 0, default 2, <jumbo> 0; no default route)".
    byDefault = "default " + byDefault.substr(0, byDefault.find('\n'));
    const auto& jumbo = ChecksOf(report, pair.jumbo());
    const auto& standard = ChecksOf(report, pair.standard());
    // Each row refers to one interface's checks and gives the check's expected status, value and
    // fix. A fix of nullptr expects JSON null: a passing check carries no fix at all, rather than
    // an empty one.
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
    // Status, value and fix are compared separately, so each mismatch is reported together with
    // the whole check.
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
        // A status of n/a alone is not enough; such a check must also give its reason in its
        // value.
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

    // With a name and no --json the output is the table.
    const auto standard = CheckIn(pair, {pair.standard()});
    EXPECT_EQ(1, standard.exitCode) << standard.output;
    // rfind at position 0 finds the INTERFACE header only at the very start, so any text printed
    // before the table fails this. The rows are then matched as regular expressions with their
    // parentheses escaped, and each row may end in any lasting form up to the end of its line.
    EXPECT_EQ(0u, standard.output.rfind("INTERFACE", 0)) << standard.output;
    // Each row ends in the fix's lasting form, which depends on what manages the adapter.
    for (const std::string& row : {pair.standard() + " +mtu +warn +1500 \\(device maximum 65535\\) +9000 +sudo ip link "
                                   "set dev " + pair.standard() + " mtu 9000 +[^\n]+\n",
                                   pair.standard() + " +rp-filter +warn [^\n]*net.ipv4.conf." + pair.standard() +
                                       ".rp_filter=0 +lines for /etc/sysctl.d/[^\n]+\n"})
        EXPECT_TRUE(testing::internal::RE::PartialMatch(standard.output, testing::internal::RE(row)))
            << row << " in\n" << standard.output;

    // One unknown name beside a known one fails the whole run: exit code 2 and a single line
    // naming the unknown interface, with no JSON even though --json was given.
    const auto unknown = CheckIn(pair, {"--json", pair.jumbo(), "eth-not-here0"});
    EXPECT_EQ(2, unknown.exitCode);
    EXPECT_EQ("kestrine-check: no network interface named 'eth-not-here0'\n", unknown.output);
}

TEST(CheckNamespace, ANameOfAnyBytesIsEscapedInTheJsonAndTheTableOfADefaultAndANamedRun)
{
    VethPair pair(true);
    if (!pair.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << pair.problem();
    // A byte that is no UTF-8 and an escape sequence that would turn a terminal bold.
    const std::string name = "k\xff\x1b[1m";
    std::string problem;
    // The peer kcp0 stays without an address.
    ASSERT_TRUE(Ip(pair, {"link", "add", name, "up", "type", "veth", "peer", "name", "kcp0"}, problem)) << problem;
    // An IPv4 address on the oddly named end makes it part of the default runs as well as the
    // named ones.
    ASSERT_TRUE(Ip(pair, {"address", "add", "203.0.113.1/24", "dev", name}, problem)) << problem;
    // This is the table's form of the name. The two bytes the table must not print appear as
    // backslash-x escapes with upper-case hex digits, and the rest of the name is copied as it is.
    const std::string shown = "k\\xFF\\x1B[1m";

    // There are two default runs and two named runs, one of each output form. The named table run
    // puts `--` before the name.
    const struct {
        std::vector<std::string> arguments;
        bool json;
    } cases[] = {
        {{"--json"}, true},
        {{}, false},
        {{"--json", name}, true},
        {{"--", name}, false},
    };
    for (const auto& c : cases) {
        // Labels each case in failure messages by its first argument.
        const std::string what = c.arguments.empty() ? "default table" : c.arguments[0];
        const auto result = CheckIn(pair, c.arguments);
        // Both 0 and 1 are accepted, because whether any check warns depends on the host. Any
        // other code, such as 2 for a name that is not found, fails the case.
        ASSERT_TRUE(result.exitCode == 0 || result.exitCode == 1) << what << ": " << result.exitCode << "\n"
                                                                  << result.output;
        if (c.json) {
            const auto report = nlohmann::json::parse(result.output);
            // In JSON the byte that is not UTF-8 appears as the text backslash-x-FF, while the
            // escape byte stays a character, which a JSON string can carry. ChecksOf throws if no
            // interface has exactly that name.
            EXPECT_NO_THROW(ChecksOf(report, "k\\xFF\x1b[1m")) << what << ": " << report.dump();
        } else {
            // A table row starts after a newline, with the shown name followed by two spaces of
            // column padding.
            EXPECT_NE(std::string::npos, result.output.find("\n" + shown + "  ")) << what << ":\n" << result.output;
            // Neither raw byte may appear anywhere in the table.
            EXPECT_EQ(std::string::npos, result.output.find_first_of("\xff\x1b")) << what << ":\n" << result.output;
        }
    }
}

TEST(CheckNamespace, InterfacesRemovedWhileTheChecksRunAreLeftOutOfTheReport)
{
    VethPair pair(true);
    if (!pair.problem().empty())
        GTEST_SKIP() << "no network namespace for this test: " << pair.problem();
    // Pairs made and removed again and again beside the two that stay.
    std::atomic<bool> churning{true};
    // Adds, addresses, raises and deletes the pair kv0/kv1 150 times inside the namespace, so
    // interfaces appear and vanish while kestrine-check reads them. kv0 gets an address, so it
    // qualifies for the default run.
    std::thread churn([&pair, &churning] {
        const std::string script =
            "for i in $(seq 150); do ip link add kv0 up type veth peer name kv1 && "
            "ip address add 192.0.2.1/30 dev kv0 && ip link set kv1 up && ip link del kv0; done";
        // churning is cleared once Run returns, whatever the script's outcome, so the loop below
        // comes to an end.
        HostTest::Run({"ip", "netns", "exec", pair.netns(), "sh", "-c", script}, 120000);
        churning = false;
    });
    int runs = 0;
    std::string failure;
    // Runs kestrine-check for as long as the churn lasts and at least 10 times, stopping at the
    // first failure. runs counts the runs for the failure message.
    while ((churning || runs < 10) && failure.empty()) {
        const auto result = CheckIn(pair, {"--json"});
        ++runs;
        // Every run must end with a report and exit code 1. Any other code, a crash included, is
        // recorded and ends the loop.
        if (result.exitCode != 1) {
            failure = "exit " + std::to_string(result.exitCode) + ": " + result.output;
            break;
        }
        const auto report = nlohmann::json::parse(result.output);
        // One removed while it was read is left out, not reported with what could be read.
        for (const auto& interface : report["interfaces"]) {
            // The device error text inside any entry means that an interface vanished while it was
            // being read and was still reported with partial data.
            if (interface.dump().find("No such device") != std::string::npos)
                failure = "an interface half read: " + interface.dump();
        }
        // The standard end never goes away, so ChecksOf throws if it is missing from any report.
        ChecksOf(report, pair.standard());
    }
    // The thread is joined before the expectation, so it never outlives the captured pair and
    // flag.
    churn.join();
    EXPECT_EQ("", failure) << "after " << runs << " runs";
}
