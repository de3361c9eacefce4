// kestrine-check's own mode in-process: its arguments, its report in both forms and its
// exit statuses, on this machine's loopback interface and on made-up checks.
#include "cli/CheckCommand.h"
#include "cli/CheckReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome RunCheck(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = CheckCommand::Run(arguments, out, err);
    return {status, out.str(), err.str()};
}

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
        {{"lo", "--fix-script"}, "kestrine-check: --fix-script needs a file name\n"},
        {{"--fix-script", "/no-such-folder/fix.sh", "lo"},
         "kestrine-check: cannot write the fix script /no-such-folder/fix.sh: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunCheck(c.arguments);
        EXPECT_EQ(CheckCommand::kCouldNotRun, outcome.status) << c.message;
        EXPECT_NE(std::string::npos, outcome.err.find(c.message)) << outcome.err;
        EXPECT_EQ("", outcome.out) << "no report after an error: " << c.message;
    }
}

TEST(CheckCommand, HelpGoesToStandardOutput)
{
    const Outcome outcome = RunCheck({"--help"});
    EXPECT_EQ(0, outcome.status);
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
        EXPECT_TRUE(check["fix"].is_null() == (status != "warn" && status != "fail")) << check.dump();
        needsAction = needsAction || status == "warn" || status == "fail";
        for (const char* member : {"id", "value", "recommended", "explanation"})
            EXPECT_TRUE(check[member].is_string()) << member << " in " << check.dump();
    }
    // Loopback has no MTU limit below 9000 and no link speed.
    EXPECT_EQ("mtu", lo["checks"][1]["id"]);
    EXPECT_EQ("pass", lo["checks"][1]["status"]);
    EXPECT_EQ("link-speed", lo["checks"][6]["id"]);
    EXPECT_EQ("n/a", lo["checks"][6]["status"]);
    EXPECT_EQ(needsAction ? CheckCommand::kSomethingToFix : CheckCommand::kAllGood, outcome.status);
}

TEST(CheckReport, TheTableAlignsItsColumnsAndShowsTheFixBesideWhatWarnsOrFails)
{
    const CheckReport report({{"eth0", {Made("mtu", Check::Status::Warn, "1500", "sudo ip link set dev eth0 mtu 9000"),
                                        Made("link-speed", Check::Status::Pass, "1000 Mb/s")}},
                              {"enp3s0f1", {Made("rx-ring", Check::Status::NotApplicable, "not supported")}}});
    EXPECT_EQ("INTERFACE  CHECK       STATUS  VALUE          RECOMMENDED  FIX\n"
              "eth0       mtu         warn    1500           more         sudo ip link set dev eth0 mtu 9000\n"
              "eth0       link-speed  pass    1000 Mb/s      more\n"
              "enp3s0f1   rx-ring     n/a     not supported  more\n",
              report.Table());
    EXPECT_TRUE(report.NeedsAction());
    EXPECT_EQ(R"({"interfaces":[{"name":"eth0","checks":[{"id":"mtu","status":"warn","value":"1500",)"
              R"("recommended":"more","explanation":"why","fix":"sudo ip link set dev eth0 mtu 9000","lasting":null},)"
              R"({"id":"link-speed","status":"pass","value":"1000 Mb/s","recommended":"more","explanation":"why",)"
              R"("fix":null,"lasting":null}]},{"name":"enp3s0f1","checks":[{"id":"rx-ring","status":"n/a",)"
              R"("value":"not supported","recommended":"more","explanation":"why","fix":null,"lasting":null}]}]})",
              report.Json().dump());
}

TEST(CheckReport, OnlyAWarningOrAFailureNeedsAction)
{
    for (const auto status : {Check::Status::Pass, Check::Status::NotApplicable})
        EXPECT_FALSE(CheckReport({{"eth0", {Made("mtu", status, "9000")}}}).NeedsAction());
    EXPECT_TRUE(CheckReport({{"eth0", {Made("link-speed", Check::Status::Fail, "100 Mb/s")}}}).NeedsAction());
    EXPECT_FALSE(CheckReport({}).NeedsAction());
}
