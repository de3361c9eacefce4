/*
 * Runs the discovery mode. After usage errors and help, Chosen picks the interfaces to search from
 * the machine's list. A map from each interface's GUID to its name lets Found name the adapters a
 * camera answered through, and GvcpDiscovery::Run searches with kTimeout on the GVCP port. The
 * cameras found also go to CameraAddressCheck, whose findings against the machine's adapters and
 * the kernel routes become the report's warnings. The report is printed as JSON or a table, and
 * the exit status comes from whether it holds any warning, the left-out line included.
 */
#include "cli/DiscoverCommand.h"

#include "cli/CommandArguments.h"
#include "cli/DiscoverReport.h"
#include "hostnet/GvcpDiscovery.h"
#include "hostnet/HostInterfaces.h"
#include "netcheck/KernelRoutes.h"
#include "text/Utf8Text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>

namespace {

// "--discover" is listed as a flag so that the mode's own word is not taken for an unknown option;
// this mode has no option that takes a value.
const CommandArguments::Grammar kGrammar = {{"--discover", "--json"}, {}};

// Why discovery cannot go through the interface; none when it can.
std::optional<std::string> Unsearchable(const HostInterface& host)
{
    const std::string name = "'" + Utf8Text::Printable(host.name) + "'";
    // The order of these tests decides the message: a down interface is called down even if it
    // also has no IPv4 address.
    if (!host.up())
        return name + " is down";
    if (host.ipv4.empty())
        return name + " has no IPv4 address";
    // Loopback is let through without a broadcast flag.
    if (!host.loopback() && !host.broadcast())
        return name + " cannot broadcast";
    return std::nullopt;
}

// The interfaces to search: those named, each of which must be searchable, or every one
// that is up with IPv4 (loopback too, where a camera in software may answer, as the host
// word's list has it). Fills `problem` on a name that will not do.
std::vector<HostInterface> Chosen(const std::vector<HostInterface>& all, const std::vector<std::string>& names,
                                  std::string& problem)
{
    std::vector<HostInterface> chosen;
    if (names.empty()) {
        std::copy_if(all.begin(), all.end(), std::back_inserter(chosen),
                     [](const HostInterface& host) { return !Unsearchable(host); });
        return chosen;
    }
    // The first name that is missing or unsearchable ends the choice with an empty list and fills
    // the problem.
    for (const std::string& name : names) {
        const auto host = std::find_if(all.begin(), all.end(), [&name](const HostInterface& h) { return h.name == name; });
        if (host == all.end()) {
            problem = "there is no network interface named '" + Utf8Text::Printable(name) + "'";
            return {};
        }
        if (const auto why = Unsearchable(*host)) {
            problem = *why + ": no camera can be searched for through it";
            return {};
        }
        chosen.push_back(*host);
    }
    return chosen;
}

DiscoverReport::Camera Found(const GvcpDiscovery::Camera& found, const std::map<std::string, std::string>& names)
{
    const GvcpAck& ack = found.ack;
    // The serial falls back to the MAC text, so each camera has an identifier. The adapter list
    // starts empty and is filled from the GUIDs below.
    CameraAddressCheck::Camera camera{ack.serial.empty() ? ack.macText() : ack.serial, ack.macText(), ack.currentIp,
                                      ack.subnetMask, {}};
    for (const auto& guid : found.interfaceGuids)
        camera.interfaces.push_back(names.at(guid));
    return {camera, ack.model, ack.manufacturer};
}

}  // namespace

bool DiscoverCommand::Wanted(const std::vector<std::string>& arguments)
{
    return CommandArguments::Among(arguments, "--discover");
}

const char* DiscoverCommand::Usage()
{
    return "usage: kestrine-check --discover [--json] [--] [INTERFACE...]\n"
           "  lists the GigE Vision cameras that answer through the named interfaces, or through every interface\n"
           "  that is up with an IPv4 address, and warns about those that cannot be reached.\n"
           "  Exit status: 0 all good, 1 a camera to fix or cameras left out, 2 bad usage.\n";
}

int DiscoverCommand::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const CommandArguments options(arguments, kGrammar);
    if (!options.problem().empty()) {
        err << "kestrine-check: " << options.problem() << "\n" << Usage();
        return kBadUsage;
    }
    if (options.help()) {
        out << Usage();
        return kAllGood;
    }
    std::string problem;
    const std::vector<HostInterface> chosen = Chosen(HostInterfaces::List(), options.names(), problem);
    if (!problem.empty()) {
        // The problem is already escaped by Chosen.
        err << "kestrine-check: " << problem << "\n";
        return kBadUsage;
    }
    std::map<std::string, std::string> names;  // GUID -> interface name
    std::vector<std::string> searched;
    for (const auto& host : chosen) {
        names[host.guid] = host.name;
        searched.push_back(host.name);
    }
    size_t leftOut = 0;
    std::vector<DiscoverReport::Camera> cameras;
    std::vector<CameraAddressCheck::Camera> checked;
    // Run fills leftOut through the pointer with the number of cameras it did not list.
    for (const auto& found : GvcpDiscovery::Run(chosen, kTimeout, Gvcp::kPort, &leftOut)) {
        cameras.push_back(Found(found, names));
        // The address check takes its own list by move, while cameras keeps the model and
        // manufacturer for the report.
        checked.push_back(cameras.back().camera);
    }
    std::vector<std::string> warnings;
    const CameraAddressCheck check(std::move(checked), CameraAddressCheck::MachineAdapters());
    for (const auto& finding : check.Run(KernelRoutes()))
        warnings.push_back(finding.text);
    const DiscoverReport report(std::move(cameras), std::move(warnings), leftOut, std::move(searched));
    if (options.has("--json"))
        out << report.Json().dump(2) << "\n";
    else
        out << report.Table();
    return report.NeedsAction() ? kSomethingToFix : kAllGood;
}
