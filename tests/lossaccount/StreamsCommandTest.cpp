// kestrine-check --streams: its arguments, its JSON with numbers as numbers, its table with
// the note of an adapter without the filter, and --watch, which prints whole lines and ends
// with 0 on SIGINT.
#include "tests/lossaccount/LossTestSupport.h"

#include "cli/StreamsCommand.h"
#include "cli/StreamsReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <regex>
#include <sstream>

namespace {

// The filter counts one stream on lo that lost 12 packets before the host.
std::optional<FilterSnapshot> LosingOnLoopback(std::string&)
{
    // The JSON test expects these numbers back: port 50000, 1988 packets, 20 frames and 12
    // missing.
    StreamCounters stream;
    stream.camera = 0x7F000001;
    stream.port = 50000;
    stream.packets = 1988;
    stream.blocksEnded = 20;
    stream.packetsMissing = 12;
    return FilterSnapshot{true, {AdapterFilter{"lo", true, 7, "kestrine_xdp", {stream}}}};
}

// A filter source that fails: it writes the reason into problem and returns no snapshot, and the
// table test expects that reason in lo's note.
std::optional<FilterSnapshot> NotInstalled(std::string& problem)
{
    problem = "the capture filter is not installed";
    return std::nullopt;
}

// Exit status and both texts kept apart, so a test can check that an error leaves out empty.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome RunStreams(const std::vector<std::string>& arguments, const FilterSource& filter)
{
    std::ostringstream out;
    std::ostringstream err;
    // Run writes only to the two string streams passed in and reads its counters from the filter
    // source it is given.
    const int status = StreamsCommand::Run(arguments, out, err, filter);
    return {status, out.str(), err.str()};
}

}  // namespace

TEST(StreamsCommand, WrongArgumentsAreRefusedWithStatusTwo)
{
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--streams", "--watch"}, "kestrine-check: --watch takes a number of seconds from 1 to 86400\n"},
        {{"--streams", "--watch", "0"}, "kestrine-check: --watch takes a number of seconds from 1 to 86400\n"},
        {{"--streams", "--watch", "-1"}, "kestrine-check: --watch takes a number of seconds from 1 to 86400\n"},
        {{"--streams", "--watch", "86401"}, "kestrine-check: --watch takes a number of seconds from 1 to 86400\n"},
        {{"--streams", "--watch", "1x"}, "kestrine-check: --watch takes a number of seconds from 1 to 86400\n"},
        {{"--streams", "--frobnicate"}, "kestrine-check: unknown option '--frobnicate'\n"},
        {{"--streams", "no-such-if0"}, "kestrine-check: no network interface named 'no-such-if0'\n"},
        // After "--" every word is a name; a name shows as text, never as an escape sequence.
        {{"--streams", "--", "-h"}, "kestrine-check: no network interface named '-h'\n"},
        {{"--streams", "eth\xff\x1b[2J"}, "kestrine-check: no network interface named 'eth\\xFF\\x1B[2J'\n"},
    };
    // Every refused argument list must exit with 2, begin err with its message, and print nothing
    // on out; for --watch, a missing value, 0, a negative value, 86401 and trailing letters are
    // all refused.
    for (const auto& c : cases) {
        const Outcome outcome = RunStreams(c.arguments, NotInstalled);
        EXPECT_EQ(outcome.status, 2) << c.message;
        // rfind with position 0 checks that err starts with the message; more text may follow it.
        EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(StreamsCommand, JsonHoldsNumbersAndALosingStreamExitsWithOne)
{
    const Outcome outcome = RunStreams({"--streams", "--json", "lo"}, LosingOnLoopback);
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    const auto report = nlohmann::json::parse(outcome.out);
    ASSERT_EQ(report["streams"].size(), 1u) << report.dump(2);
    const auto& stream = report["streams"][0];
    EXPECT_EQ(stream["interface"], "lo");
    EXPECT_EQ(stream["camera"], "127.0.0.1");
    EXPECT_EQ(stream["port"], 50000);
    EXPECT_EQ(stream["packets"], 1988);
    EXPECT_EQ(stream["frames"], 20);
    EXPECT_EQ(stream["packets_missing"], 12);
    EXPECT_TRUE(stream["socket_drops"].is_number_unsigned());
    EXPECT_TRUE(stream["adapter_drops"].is_number_unsigned());
    // Whether lo's adapter dropped anything depends on the machine the test runs on, so the
    // expected place is chosen from adapter_drops instead of being fixed.
    EXPECT_EQ(stream["loss"], stream["adapter_drops"] == 0 ? "before the host" : "adapter");
    EXPECT_TRUE(stream["fix"].is_string());
    ASSERT_EQ(report["adapters"].size(), 1u);
    EXPECT_EQ(report["adapters"][0]["filtered"], true);
    EXPECT_TRUE(report["adapters"][0]["drops"].is_number_unsigned());
    EXPECT_TRUE(report["adapters"][0]["counters"]["rx_dropped"].is_number_unsigned());
    EXPECT_TRUE(report["rmem_max"].is_number());
    // Null here because the filter source answered with a snapshot.
    EXPECT_TRUE(report["filter_problem"].is_null());
}

TEST(StreamsCommand, WithoutTheFilterTheAdapterShowsWithANote)
{
    // A missing filter is no error: err stays empty and the table still lists the adapter.
    const Outcome outcome = RunStreams({"--streams", "lo"}, NotInstalled);
    EXPECT_EQ(outcome.err, "");
    EXPECT_NE(outcome.out.find("INTERFACE  FILTER  DROPS"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("per-stream loss needs the capture filter on lo (kestrine-filter enable lo): the "
                               "capture filter is not installed"),
              std::string::npos)
        << outcome.out;
}

TEST(StreamsCommand, WatchPrintsWholeLinesAndEndsWithZeroOnSigint)
{
    // The same run is made once for the table form and once for --json.
    for (const bool json : {false, true}) {
        std::vector<std::string> argv{LossTest::CheckProgram(), "--streams", "--watch", "1", "lo"};
        if (json)
            argv.push_back("--json");
        BackgroundProgram watch(argv);
        // Two intervals printed, so that the signal comes while it waits or while it reads.
        const std::string interval = json ? "\"interval_seconds\":1" : "  lo: adapter drops ";
        ASSERT_TRUE(LossTest::WaitForOutput(watch, interval, 2)) << watch.Output();
        watch.Signal(SIGINT);
        EXPECT_EQ(watch.Wait(10000), 0) << watch.Output();
        const std::string output = watch.Output();
        ASSERT_FALSE(output.empty());
        EXPECT_EQ(output.back(), '\n') << "the last line is whole";
        std::istringstream lines(output);
        size_t intervals = 0;
        // In JSON each line must be a whole document; the count adds one for each line that holds
        // the interval marker.
        for (std::string line; std::getline(lines, line);) {
            if (json) {
                EXPECT_TRUE(nlohmann::json::accept(line)) << line;
                intervals += line.find(interval) != std::string::npos;
            } else if (std::regex_search(line, std::regex("^[0-9]{2}:[0-9]{2}:[0-9]{2}  "))) {
                EXPECT_TRUE(std::regex_match(line, std::regex("[0-9:]{8}  lo: adapter drops [0-9]+"))) << line;
                ++intervals;
            }
        }
        EXPECT_GE(intervals, 1u) << output;
    }
}

// Names come from outside (an interface's, a process's /proc/PID/comm), and may be any
// bytes: the JSON holds them escaped instead of failing, the table and the watch lines show
// them as text instead of acting on the terminal.
TEST(StreamsReport, NamesThatAreNoTextShowEscapedInEveryForm)
{
    // A name holding a byte that is not valid UTF-8 and control bytes, used for the adapter, the
    // stream's interface and, in another variant, the owner.
    const std::string odd = "k\xff\x1b[2J";
    LossAccount account;
    account.adapters.push_back({odd, true, {{"rx_dropped", 3}}, "a note on " + odd});
    StreamLoss stream;
    stream.interface = odd;
    stream.camera = 0xC0000207;
    stream.port = 50000;
    stream.socketDrops = 9;
    stream.owners = {{4242, "r\xfe\x1b]0;x\x07"}};
    stream.place = LossPlace::Socket;
    stream.fix = "sudo sysctl -w net.core.rmem_max=33554432";
    account.streams.push_back(stream);

    std::string json;
    ASSERT_NO_THROW(json = StreamsReport::Json(account).dump());
    // The dump escapes the backslash once more, so the escaped name appears with doubled
    // backslashes in the JSON text.
    EXPECT_NE(std::string::npos, json.find("k\\\\xFF")) << json;
    EXPECT_NE(std::string::npos, json.find("r\\\\xFE")) << json;
    for (const std::string& text : {StreamsReport::Table(account), StreamsReport::WatchLines(account, "12:00:00")}) {
        // None of the raw control or high bytes from the names may reach the table or the watch
        // lines.
        EXPECT_EQ(std::string::npos, text.find_first_of("\x1b\x07\xff\xfe")) << text;
        EXPECT_NE(std::string::npos, text.find("k\\xFF\\x1B[2J")) << text;
    }
}
