// kestrine-check's own mode in-process: its arguments, its report in both forms and its
// exit statuses, on this machine's loopback interface and on made-up checks.
#include "cli/CheckCommand.h"
#include "cli/CheckReport.h"
#include "product/ProductInfo.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

// One in-process run as the tests see it: the exit status and everything written to standard
// output and standard error, each captured whole.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the command with its own default list of interfaces, capturing both streams in memory so a
// test can compare them exactly instead of reading the terminal.
Outcome RunCheck(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = CheckCommand::Run(arguments, out, err);
    return {status, out.str(), err.str()};
}

// The same, with the interfaces checked by default given.
Outcome RunCheck(const std::vector<std::string>& arguments, const std::vector<std::string>& defaults)
{
    std::ostringstream out;
    std::ostringstream err;
    // The lambda takes the place of the interface lookup used when no name is given. It captures
    // `defaults` by reference, which holds because it is only called inside Run.
    const int status = CheckCommand::Run(arguments, out, err, [&defaults] { return defaults; });
    return {status, out.str(), err.str()};
}

// A fixed origin keeps the JSON expected below identical on every run. Its fields are host, time
// and version, in that order, and the JSON writes them as version, host and time.
const CheckReport::Origin kOrigin{"vision-pc", "2026-12-13T04:13:44Z", "1.2.3"};

// Returns the interface names in report order. nlohmann::json::parse throws on output that is not
// JSON, so a run that printed no report fails the test with an exception rather than with an empty
// list.
std::vector<std::string> NamesIn(const std::string& json)
{
    std::vector<std::string> names;
    const auto report = nlohmann::json::parse(json);
    for (const auto& interface : report["interfaces"])
        names.push_back(interface["name"]);
    return names;
}

// Builds a check whose title equals its id, with fixed recommendation and explanation texts. An
// empty fix, the default, is what the table leaves blank and the JSON writes as null, per the
// expectations below.
Check Made(const char* id, Check::Status status, const char* value, const char* fix = "")
{
    Check check;
    check.id = id;
    check.title = id;
    check.status = status;
    check.value = value;
    check.recommended = "more";
    check.explanation = "why";
    check.fix = fix;
    return check;
}

}  // namespace

TEST(CheckCommand, BadArgumentsAndUnknownInterfacesAreErrorsOnStandardErrorWithStatusTwo)
{
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--frobnicate"}, "kestrine-check: unknown option '--frobnicate'\nusage: kestrine-check"},
        {{"--json", "-x", "lo"}, "kestrine-check: unknown option '-x'\n"},
        {{"no-such-if0"}, "kestrine-check: no network interface named 'no-such-if0'\n"},
        {{"--json", "lo", "no-such-if0"}, "kestrine-check: no network interface named 'no-such-if0'\n"},
        {{"a-name-longer-than-any-interface"}, "no network interface named 'a-name-longer-than-any-interface'"},
        // After "--" every word is a name, an option's too.
        {{"--", "-h"}, "kestrine-check: no network interface named '-h'\n"},
        {{"--json", "--", "lo", "--json"}, "kestrine-check: no network interface named '--json'\n"},
        // What the terminal shows of a name is text, never an escape sequence.
        {{"eth\xff\x1b[2J"}, "kestrine-check: no network interface named 'eth\\xFF\\x1B[2J'\n"},
        {{"--\x1b[2J"}, "kestrine-check: unknown option '--\\x1B[2J'\n"},
        {{"lo", "--fix-script"}, "kestrine-check: --fix-script needs a file name\n"},
        {{"--fix-script", "/no-such-folder/fix.sh", "lo"},
         "kestrine-check: cannot write the fix script /no-such-folder/fix.sh: No such file or directory\n"},
    };
    // Each message is looked for as a substring, so a case may give only the start of the text, as
    // the usage case does, or only its middle, as the long-name case does.
    for (const auto& c : cases) {
        const Outcome outcome = RunCheck(c.arguments);
        EXPECT_EQ(CheckCommand::kCouldNotRun, outcome.status) << c.message;
        EXPECT_NE(std::string::npos, outcome.err.find(c.message)) << outcome.err;
        EXPECT_EQ("", outcome.out) << "no report after an error: " << c.message;
    }
}

TEST(CheckCommand, ANameGivenTwiceIsReportedOnceAndOptionsMayFollowTheNames)
{
    const Outcome outcome = RunCheck({"lo", "--json", "lo", "--", "lo"});
    // Compared against kCouldNotRun only, since this machine's loopback may pass or warn. The same
    // name given before and after "--" still yields a single entry.
    ASSERT_NE(CheckCommand::kCouldNotRun, outcome.status) << outcome.err;
    EXPECT_EQ(std::vector<std::string>{"lo"}, NamesIn(outcome.out));
}

TEST(CheckCommand, AnInterfaceGoneBeforeItIsReadIsLeftOutUnlessItWasNamed)
{
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> defaults;
        std::vector<std::string> reported;  // empty: status 2, no report
    } cases[] = {
        {{"--json"}, {"gone-if0", "lo", "gone-if1"}, {"lo"}},
        {{"--json"}, {"gone-if0"}, {}},
        {{"--json", "lo", "gone-if0"}, {"lo"}, {}},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunCheck(c.arguments, c.defaults);
        const std::string what = testing::PrintToString(c.arguments) + " of " + testing::PrintToString(c.defaults);
        // Only the third case has more than one argument. It names gone-if0 itself and must fail
        // with exactly that one message, with no report for lo. The second case, where every
        // default is gone, continues below and expects a report with no interfaces at all.
        if (c.arguments.size() > 1) {
            EXPECT_EQ(CheckCommand::kCouldNotRun, outcome.status) << what;
            EXPECT_EQ("kestrine-check: no network interface named 'gone-if0'\n", outcome.err) << what;
            EXPECT_EQ("", outcome.out) << what;
            continue;
        }
        ASSERT_NE(CheckCommand::kCouldNotRun, outcome.status) << what << ": " << outcome.err;
        EXPECT_EQ("", outcome.err) << what;
        EXPECT_EQ(c.reported, NamesIn(outcome.out)) << what;
    }
}

TEST(CheckCommand, TheProgramTellsItsVersionInEveryModeButNotAfterDoubleDash)
{
    // Runs the built binary as its own process, not CheckCommand::Run, so what the whole program
    // prints and its exit code are checked. argv[0] is the program path.
    const std::string program = std::string(KESTRINE_BIN_DIR) + "/kestrine-check";
    const std::string version = "kestrine-check " + std::string(ProductInfo::kVersion) + "\n";
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string output;
    } cases[] = {
        {{"--version"}, 0, version},
        {{"--json", "lo", "--version"}, 0, version},
        {{"--force-ip", "--version"}, 0, version},
        {{"--", "--version"}, 2, "kestrine-check: no network interface named '--version'\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult run = Process::Run(argv);
        // Status 0 with the version even when "--version" follows a name or another option. Only
        // after "--" is it taken as an interface name, giving status 2.
        EXPECT_EQ(c.status, run.exitCode) << testing::PrintToString(c.arguments);
        EXPECT_EQ(c.output, run.output) << testing::PrintToString(c.arguments);
    }
}

TEST(CheckCommand, HelpGoesToStandardOutput)
{
    const Outcome outcome = RunCheck({"--help"});
    EXPECT_EQ(0, outcome.status);
    // Help is the exact Usage() text on standard output, with status 0 and nothing on standard
    // error.
    EXPECT_EQ(CheckCommand::Usage(), outcome.out);
    EXPECT_EQ("", outcome.err);
}

TEST(CheckCommand, ReportsTheTenChecksOfLoopbackAsJsonWithTheStatusOfTheWorst)
{
    const Outcome outcome = RunCheck({"--json", "lo"});
    ASSERT_NE(CheckCommand::kCouldNotRun, outcome.status) << outcome.err;
    EXPECT_EQ("", outcome.err);
    const auto report = nlohmann::json::parse(outcome.out);
    ASSERT_EQ(1u, report["interfaces"].size());
    const auto& lo = report["interfaces"][0];
    EXPECT_EQ("lo", lo["name"]);
    ASSERT_EQ(10u, lo["checks"].size());
    bool needsAction = false;
    for (const auto& check : lo["checks"]) {
        const std::string status = check["status"];
        EXPECT_TRUE(status == "pass" || status == "warn" || status == "fail" || status == "n/a") << check.dump();
        // A fix is present, as a non-null value, exactly for warn and fail. Pass and n/a carry
        // null.
        EXPECT_TRUE(check["fix"].is_null() == (status != "warn" && status != "fail")) << check.dump();
        needsAction = needsAction || status == "warn" || status == "fail";
        for (const char* member : {"id", "value", "recommended", "explanation"})
            EXPECT_TRUE(check[member].is_string()) << member << " in " << check.dump();
    }
    // Loopback has no MTU limit below 9000 and no link speed.
    EXPECT_EQ("mtu", lo["checks"][1]["id"]);
    EXPECT_EQ("pass", lo["checks"][1]["status"]);
    // Checks come in a fixed order, so index 1 is always mtu and index 6 is always link-speed.
    EXPECT_EQ("link-speed", lo["checks"][6]["id"]);
    EXPECT_EQ("n/a", lo["checks"][6]["status"]);
    // The exit status follows the worst check. Any warn or fail gives kSomethingToFix, and
    // otherwise kAllGood.
    EXPECT_EQ(needsAction ? CheckCommand::kSomethingToFix : CheckCommand::kAllGood, outcome.status);
}

// Each column is padded to its widest entry plus two spaces. INTERFACE is 9 wide, so "eth0" gets 7
// spaces. CHECK is as wide as "link-speed", 10, so "mtu" gets 9. A row ends after its last
// non-empty cell, with no trailing padding.
TEST(CheckReport, TheTableAlignsItsColumnsAndShowsTheFixBesideWhatWarnsOrFails)
{
    Check mtu = Made("mtu", Check::Status::Warn, "1500", "sudo ip link set dev eth0 mtu 9000");
    mtu.lasting = "MTUBytes=9000 in /etc/systemd/network/eth0.network";
    const CheckReport report({{"eth0", {mtu, Made("link-speed", Check::Status::Pass, "1000 Mb/s")}},
                              {"enp3s0f1", {Made("rx-ring", Check::Status::NotApplicable, "not supported")}}},
                             kOrigin);
    EXPECT_EQ("INTERFACE  CHECK       STATUS  VALUE          RECOMMENDED  FIX                                 LASTING\n"
              "eth0       mtu         warn    1500           more         sudo ip link set dev eth0 mtu 9000  "
              "MTUBytes=9000 in /etc/systemd/network/eth0.network\n"
              "eth0       link-speed  pass    1000 Mb/s      more\n"
              "enp3s0f1   rx-ring     n/a     not supported  more\n",
              report.Table());
    EXPECT_TRUE(report.NeedsAction());
    // Key order is version, host, time, then interfaces. Each check lists id, status, value,
    // recommended, explanation, fix and lasting. The title is not written, and unset fix and
    // lasting become null.
    EXPECT_EQ(R"({"version":"1.2.3","host":"vision-pc","time":"2026-12-13T04:13:44Z","interfaces":[{"name":"eth0","checks":[{"id":"mtu","status":"warn","value":"1500",)"
              R"("recommended":"more","explanation":"why","fix":"sudo ip link set dev eth0 mtu 9000",)"
              R"("lasting":"MTUBytes=9000 in /etc/systemd/network/eth0.network"},)"
              R"({"id":"link-speed","status":"pass","value":"1000 Mb/s","recommended":"more","explanation":"why",)"
              R"("fix":null,"lasting":null}]},{"name":"enp3s0f1","checks":[{"id":"rx-ring","status":"n/a",)"
              R"("value":"not supported","recommended":"more","explanation":"why","fix":null,"lasting":null}]}]})",
              report.Json().dump());
}

TEST(CheckReport, OnlyAWarningOrAFailureNeedsAction)
{
    for (const auto status : {Check::Status::Pass, Check::Status::NotApplicable})
        EXPECT_FALSE(CheckReport({{"eth0", {Made("mtu", status, "9000")}}}, kOrigin).NeedsAction());
    EXPECT_TRUE(CheckReport({{"eth0", {Made("link-speed", Check::Status::Fail, "100 Mb/s")}}}, kOrigin).NeedsAction());
    // A report with no interfaces has nothing to act on.
    EXPECT_FALSE(CheckReport({}, kOrigin).NeedsAction());
}

TEST(CheckReport, NumbersAreNumbersWithTheirUnitBesideTheTexts)
{
    Check mtu = Made("mtu", Check::Status::Warn, "1500 (device maximum 9216)", "fix");
    // measured and target hold a number with its unit. They sit beside the text value and do not
    // replace it.
    mtu.measured = {1500, "bytes"};
    mtu.target = {9000, "bytes"};
    Check moderation = Made("interrupt-moderation", Check::Status::Pass, "adaptive rx on, rx-usecs 0");
    moderation.measured = {0, "microseconds"};
    const auto checks = CheckReport({{"eth0", {mtu, moderation}}}, kOrigin).Json()["interfaces"][0]["checks"];
    EXPECT_EQ(R"({"value":1500,"unit":"bytes"})", checks[0]["measured"].dump());
    EXPECT_EQ(R"({"value":9000,"unit":"bytes"})", checks[0]["target"].dump());
    EXPECT_EQ("1500 (device maximum 9216)", checks[0]["value"]) << "the text stays";
    EXPECT_EQ(R"({"value":0,"unit":"microseconds"})", checks[1]["measured"].dump());
    // When no target is set, the key is left out entirely rather than written as null.
    EXPECT_FALSE(checks[1].contains("target")) << "no number is recommended";
}

TEST(CheckReport, TheOriginSaysWhichHostWhenAndWhichVersion)
{
    const auto origin = CheckReport::Origin::Now();
    EXPECT_FALSE(origin.host.empty());
    // The pattern only checks digit ranges. A seconds field up to 69 passes, so a leap second of
    // 60 is accepted. The trailing Z marks UTC.
    EXPECT_TRUE(testing::internal::RE::FullMatch(origin.time, "20[0-9][0-9]-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]Z")) << origin.time;
    EXPECT_EQ(ProductInfo::kVersion, origin.version);
}

TEST(CheckReport, NamesOfAnyBytesAreEscapedInTheJsonAndTheTableShowsNoControlCharacter)
{
    const std::string name = "e\xff\x1b[2J";
    const CheckReport report({{name, {Made("mtu", Check::Status::Warn, "1500", "sudo ip link set dev e\xff\x1b[2J")}}},
                             {"h\xfe", "2026-12-13T04:13:44Z", "1.2.3"});
    const std::string json = report.Json().dump();
    EXPECT_NE(std::string::npos, json.find(R"("name":"e\\xFF\u001b[2J")")) << json;
    EXPECT_NE(std::string::npos, json.find(R"("fix":"sudo ip link set dev e\\xFF\u001b[2J")")) << json;
    EXPECT_NE(std::string::npos, json.find(R"("host":"h\\xFE")")) << json;
    const std::string table = report.Table();
    // In the table, both the 0xFF byte and the escape character become text of the form \xHH with
    // upper-case hex, so `e\xff\x1b[2J` prints as e\xFF\x1B[2J.
    EXPECT_NE(std::string::npos, table.find("e\\xFF\\x1B[2J  mtu")) << table;
    EXPECT_NE(std::string::npos, table.find("sudo ip link set dev e\\xFF\\x1B[2J\n")) << table;
    // No raw escape or 0xFF byte reaches the table, so printing it cannot move the cursor or clear
    // the screen.
    EXPECT_EQ(std::string::npos, table.find_first_of("\x1b\xff")) << table;
}
