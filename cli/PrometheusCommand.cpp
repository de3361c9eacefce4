/*
 * Writes the --prometheus metrics file. It contains a build-info gauge, one status gauge per
 * applicable check, counters per camera stream, and per-adapter drop counters. Run parses the
 * words, measures the checks on the named interfaces or on every up interface except loopback, and
 * reads the host counters through the given filter source. Metrics renders all of this in a fixed
 * order, and AtomicFile writes it with mode 0644. Any failure exits with
 * CheckCommand::kCouldNotRun; a written file exits with kAllGood whatever the checks found.
 */
#include "cli/PrometheusCommand.h"

#include "cli/CheckCommand.h"
#include "cli/CommandArguments.h"
#include "cli/Exposition.h"
#include "lossaccount/HostCounterReader.h"
#include "lossaccount/LossVerdict.h"
#include "lossaccount/StreamAccount.h"
#include "netcheck/Ipv4Network.h"
#include "netcheck/InterfaceList.h"
#include "product/ProductInfo.h"
#include "xdpfilter/AtomicFile.h"

#include <algorithm>
#include <ostream>

namespace {

const char* const kUsage = "usage: kestrine-check --prometheus FILE [--] [INTERFACE...]\n";
// --prometheus is the only word here that takes a value; there are no flags.
const CommandArguments::Grammar kGrammar = {{}, {"--prometheus"}};

// Status maps Pass to 0 and Warn to 1. Any other status that is not NotApplicable gives 2.
void Checks(Exposition& metrics, const std::vector<PrometheusCommand::Interface>& interfaces)
{
    metrics.Family("kestrine_check_status",
                   "Network check of an interface: 0 pass, 1 warn, 2 fail; checks that do not apply are left out.",
                   "gauge");
    for (const auto& interface : interfaces) {
        for (const Check& check : interface.checks) {
            if (check.status != Check::Status::NotApplicable)
                metrics.Sample({{"interface", interface.name}, {"check", check.id}},
                               check.status == Check::Status::Pass ? 0 : check.status == Check::Status::Warn ? 1 : 2);
        }
    }
}

void Streams(Exposition& metrics, const LossAccount& account)
{
    // Each entry pairs a family with a pointer to the StreamLoss field it exports, so one loop
    // writes all four families.
    const struct {
        const char* name;
        const char* help;
        uint64_t StreamLoss::*value;
        bool countedOnly;  // only where the filter counts the stream
    } families[] = {
        {"kestrine_stream_packets_total", "Packets of a camera stream counted by the capture filter.",
         &StreamLoss::packets, true},
        {"kestrine_stream_packets_missing_total",
         "Packets of a camera stream missing at the capture filter: lost before this host's network stack.",
         &StreamLoss::packetsMissing, true},
        {"kestrine_stream_frames_total", "Frames of a camera stream that ended, counted by the capture filter.",
         &StreamLoss::frames, true},
        {"kestrine_stream_socket_drops_total",
         "Packets dropped by the UDP sockets on a stream's host port (no loss where the receiver reads through a "
         "packet socket).",
         &StreamLoss::socketDrops, false},
    };
    // Each family's header is written before its samples, so every stream appears once under each
    // family it belongs to.
    for (const auto& family : families) {
        metrics.Family(family.name, family.help, "counter");
        for (const StreamLoss& stream : account.streams) {
            // A stream without a camera is a socket that no counted stream goes to. It gets only
            // the socket-drops sample, with an empty camera label.
            if (family.countedOnly && !stream.camera)
                continue;
            metrics.Sample({{"interface", stream.interface},
                            {"camera", stream.camera ? Ipv4Network::AddressText(*stream.camera) : ""},
                            {"port", std::to_string(stream.port)}},
                           stream.*family.value);
        }
    }
}

void Adapters(Exposition& metrics, const LossAccount& account)
{
    metrics.Family("kestrine_interface_drops_total",
                   "Received packets an adapter dropped, by the kernel's and the driver's counter.", "counter");
    // One sample for each adapter and counter name, as the adapter reports them.
    for (const AdapterLoss& adapter : account.adapters) {
        for (const auto& [counter, value] : adapter.counters)
            metrics.Sample({{"interface", adapter.interface}, {"counter", counter}}, value);
    }
}

}  // namespace

bool PrometheusCommand::Wanted(const std::vector<std::string>& arguments)
{
    return CommandArguments::Among(arguments, "--prometheus");
}

std::string PrometheusCommand::Metrics(const std::vector<Interface>& interfaces, const LossAccount& account)
{
    Exposition metrics;
    metrics.Family("kestrine_build_info", "The version of kestrine-check that wrote these metrics.", "gauge");
    // The gauge is always 1; the version lives in its label.
    metrics.Sample({{"version", ProductInfo::kVersion}}, 1);
    Checks(metrics, interfaces);
    Streams(metrics, account);
    Adapters(metrics, account);
    return metrics.Text();
}

int PrometheusCommand::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                           const FilterSource& filter)
{
    const CommandArguments words(arguments, kGrammar);
    // The comma operator writes the text, then returns the status.
    if (words.help())
        return out << kUsage, CheckCommand::kAllGood;
    const std::string file = words.value("--prometheus").value_or("");
    if (!words.problem().empty())
        return err << "kestrine-check: " << words.problem() << "\n" << kUsage, CheckCommand::kCouldNotRun;
    // A value starting with '-' is an option word taken as the file, as in "--prometheus --json",
    // so it is refused.
    if (file.empty() || file[0] == '-')
        return err << "kestrine-check: --prometheus needs a FILE\n" << kUsage, CheckCommand::kCouldNotRun;
    // With no names, the default list is measured and named is passed as false. An interface that
    // disappears meanwhile is then left out rather than failing the run.
    const bool named = !words.names().empty();
    const std::vector<std::string> names = named ? words.names() : InterfaceList::UpExceptLoopback();
    const auto interfaces = CheckCommand::Measured(names, named, err);
    if (!interfaces)
        return CheckCommand::kCouldNotRun;
    // Empty previous counters make the account cover everything since the counters began. No fix
    // function is passed, since the metrics carry no fixes.
    const LossAccount account = StreamAccount::Of({}, HostCounterReader(filter).Read(names), nullptr);
    // Readable by the exporter, which runs under a user of its own.
    if (std::string problem; !AtomicFile::Write(file, Metrics(*interfaces, account), 0644, problem)) {
        err << "kestrine-check: " << problem << "\n";
        return CheckCommand::kCouldNotRun;
    }
    return CheckCommand::kAllGood;
}
