/*
 * Runs the --streams mode, which shows where camera stream packets were lost. Run validates the
 * words before it honours --help, then reads host counters through a HostCounterReader and builds
 * a LossAccount with StreamAccount::Of. Without --watch it prints the account once, as a table or
 * indented JSON, and exits by whether any stream lost packets. With --watch, Watch blocks SIGINT
 * and SIGTERM, prints the totals, then prints the difference between consecutive readings after
 * each wait until a signal arrives.
 */
#include "cli/StreamsCommand.h"

#include "cli/CheckCommand.h"
#include "cli/CommandArguments.h"
#include "cli/StreamsReport.h"
#include "lossaccount/CheckFixes.h"
#include "lossaccount/HostCounterReader.h"
#include "lossaccount/StreamAccount.h"
#include "netcheck/InterfaceList.h"
#include "text/Utf8Text.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <ostream>

#include <net/if.h>
#include <signal.h>

namespace {

// A day: longer intervals are more likely a typo than a wish.
constexpr long kLongestWatch = 86400;

// --streams and --json are flags; --watch takes a value.
const CommandArguments::Grammar kGrammar = {{"--streams", "--json"}, {"--watch"}};

struct Options {
    bool json = false;
    long watchSeconds = 0;  // 0: once
};

// At most five digits, so stol cannot overflow: 99999 is the largest it sees. The result 0 means
// both invalid and not given. Examples: "60" gives 60; "86401", "1e3" and "0" give 0.
long Seconds(const std::string& text)
{
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const long seconds = std::stol(text);
    return seconds <= kLongestWatch ? seconds : 0;
}

// Why the words will not do; empty when they will.
std::string Problem(const CommandArguments& words, const Options& options)
{
    if (!words.problem().empty())
        return words.problem();
    if (words.value("--watch") && options.watchSeconds == 0)
        return "--watch takes a number of seconds from 1 to " + std::to_string(kLongestWatch);
    for (const std::string& name : words.names()) {
        if (::if_nametoindex(name.c_str()) == 0)
            return "no network interface named '" + Utf8Text::Printable(name) + "'";
    }
    return {};
}

std::string Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // HH:MM:SS needs 8 characters plus the NUL, so 16 is enough.
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// Waits `seconds` for SIGINT or SIGTERM, which stay blocked while a report is written so
// that it is never cut off mid-line. True when one came.
bool Interrupted(const sigset_t& stops, long seconds)
{
    timespec wait{seconds, 0};
    for (;;) {
        // The result is a signal number, or -1 with EAGAIN when the time ran out. Any other
        // failure, such as EINTR, waits again with the full time.
        const int signal = ::sigtimedwait(&stops, nullptr, &wait);
        if (signal > 0)
            return true;
        if (errno == EAGAIN)
            return false;
    }
}

int Watch(const Options& options, const std::vector<std::string>& names, const HostCounterReader& reader,
          std::ostream& out)
{
    // The mask is never restored. It stays in force until the process exits, so a signal is only
    // ever taken in Interrupted.
    sigset_t stops;
    ::sigemptyset(&stops);
    ::sigaddset(&stops, SIGINT);
    ::sigaddset(&stops, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &stops, nullptr);
    HostCounters previous = reader.Read(names);
    // The first report holds totals since the counters began. Each later one is the difference
    // from the previous reading.
    const LossAccount total = StreamAccount::Of({}, previous, CheckFixes::Of);
    // Each report is flushed, so a reader on a pipe sees it when it is made.
    out << (options.json ? StreamsReport::Json(total).dump() + "\n" : StreamsReport::Table(total)) << std::flush;
    while (!Interrupted(stops, options.watchSeconds)) {
        HostCounters now = reader.Read(names);
        const LossAccount interval = StreamAccount::Of(previous, now, CheckFixes::Of);
        const std::string time = Now();
        if (options.json) {
            auto document = StreamsReport::Json(interval);
            document["time"] = time;
            document["interval_seconds"] = options.watchSeconds;
            // In JSON mode each interval is one compact line, with its time and length added to
            // the document.
            out << document.dump() + "\n" << std::flush;
        } else {
            out << StreamsReport::WatchLines(interval, time) << std::flush;
        }
        // The new reading becomes the base of the next interval.
        previous = std::move(now);
    }
    return CheckCommand::kAllGood;
}

}  // namespace

bool StreamsCommand::Wanted(const std::vector<std::string>& arguments)
{
    return CommandArguments::Among(arguments, "--streams");
}

const char* StreamsCommand::Usage()
{
    return "usage: kestrine-check --streams [--watch SECONDS] [--json] [--] [INTERFACE...]\n"
           "Where the camera streams' packets went: lost before this host, in the adapter, or at the receiving\n"
           "socket, with the fix. Exit status: 0 nothing lost, 1 a stream lost packets, 2 could not run.\n"
           "With --watch, the changes every SECONDS until interrupted (exit status 0).\n";
}

int StreamsCommand::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                        const FilterSource& filter)
{
    const CommandArguments words(arguments, kGrammar);
    // Options are built before the checks. A missing --watch gives Seconds("") = 0, which means
    // once.
    const Options options{words.has("--json"), Seconds(words.value("--watch").value_or(""))};
    if (const std::string problem = Problem(words, options); !problem.empty()) {
        err << "kestrine-check: " << problem << "\n" << Usage();
        return CheckCommand::kCouldNotRun;
    }
    // Help is honoured only after the words passed Problem, so a bad word next to --help still
    // fails.
    if (words.help()) {
        out << Usage();
        return CheckCommand::kAllGood;
    }
    const std::vector<std::string> names =
        words.names().empty() ? InterfaceList::UpExceptLoopback() : words.names();
    const HostCounterReader reader(filter);
    if (options.watchSeconds > 0)
        return Watch(options, names, reader, out);
    const LossAccount account = StreamAccount::Of({}, reader.Read(names), CheckFixes::Of);
    out << (options.json ? StreamsReport::Json(account).dump(2) + "\n" : StreamsReport::Table(account));
    // Exit status 1 when any stream is losing, 0 otherwise. The once mode writes JSON indented by
    // two spaces.
    return account.Losing().empty() ? CheckCommand::kAllGood : CheckCommand::kSomethingToFix;
}
