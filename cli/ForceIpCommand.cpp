/*
 * Runs the --force-ip mode: it takes a camera MAC, an address with prefix length, and an
 * interface, and sends that address to the camera through ForceIpSender. Split accepts only the
 * two options, each once; then the address is parsed, the interface is looked up, and
 * AddressProposal::Refusal judges the proposal. Nothing is sent until all of these pass. The
 * sender's outcome chooses both the output stream and the exit status.
 */
#include "cli/ForceIpCommand.h"

#include "cli/CommandArguments.h"
#include "netcheck/AddressProposal.h"
#include "netcheck/CameraAddressCheck.h"
#include "netcheck/ForceIpSender.h"
#include "netcheck/Ipv4Network.h"
#include "text/Utf8Text.h"

#include <algorithm>
#include <optional>

#include <net/if.h>

namespace {

// The words as given on the command line, not yet parsed.
struct Arguments {
    std::string mac;
    std::string address;
    std::string interface;
};

// The two options may come in either order, each only once. Example: "--interface eth0 --force-ip
// M A" gives mac M, address A and interface eth0. A third option, a repeated one, or "--force-ip
// M" without its address all give nullopt.
std::optional<Arguments> Split(const std::vector<std::string>& arguments)
{
    Arguments split;
    bool forceIp = false;
    bool interface = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // The bound check makes sure both the MAC and the address follow the option.
        if (arguments[i] == "--force-ip" && !forceIp && i + 2 < arguments.size()) {
            split.mac = arguments[i + 1];
            split.address = arguments[i + 2];
            forceIp = true;
            i += 2;
        } else if (arguments[i] == "--interface" && !interface && i + 1 < arguments.size()) {
            split.interface = arguments[++i];
            interface = true;
        } else {
            return std::nullopt;
        }
    }
    if (!forceIp || !interface)
        return std::nullopt;
    return split;
}

// The interface's IPv4 networks; none when there is no interface of that name.
std::optional<std::vector<Ipv4Network>> NetworksOf(const std::string& interface)
{
    // The length test comes first because IF_NAMESIZE counts the terminating NUL. A zero index
    // means the kernel has no interface by that name. An existing interface for which
    // MachineAdapters returns no adapter gets an empty list, which is not nullopt.
    if (interface.empty() || interface.size() >= IF_NAMESIZE || ::if_nametoindex(interface.c_str()) == 0)
        return std::nullopt;
    for (const auto& adapter : CameraAddressCheck::MachineAdapters({interface}))
        return adapter.networks;
    return std::vector<Ipv4Network>();
}

}  // namespace

bool ForceIpCommand::Wanted(const std::vector<std::string>& arguments)
{
    // Looks only for the option word; Split checks everything else.
    return CommandArguments::Among(arguments, "--force-ip");
}

const char* ForceIpCommand::Usage()
{
    return "usage: kestrine-check --force-ip MAC IP/PREFIX --interface IF\n"
           "  gives the camera with MAC address MAC the address IP in the network IP/PREFIX until it restarts,\n"
           "  sending through the network interface IF\n";
}

int ForceIpCommand::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const auto split = Split(arguments);
    if (!split) {
        err << Usage();
        return kBadArguments;
    }
    const auto network = Ipv4Network::Parse(split->address);
    const auto adapter = NetworksOf(split->interface);
    std::optional<std::string> problem;
    // Checked in this order, so only the first problem is reported. Refusal is given the MAC text,
    // the address text, the prefix length and the interface's networks.
    if (!network)
        problem = "'" + split->address + "' is no address with a prefix length (such as 192.0.2.50/24)";
    else if (!adapter)
        problem = "there is no network interface named '" + split->interface + "'";
    else
        problem = AddressProposal::Refusal(
            {split->mac, Ipv4Network::AddressText(network->address), network->prefix}, *adapter, {});
    if (problem) {
        err << "kestrine-check: " << Utf8Text::Printable(*problem) << "\n" << Usage();
        return kBadArguments;
    }
    const auto mac = ForceIpSender::ParseMac(split->mac);
    const auto result = ForceIpSender::Send({split->interface, *mac, network->address, network->mask(), 0});
    const std::string line = "Assigning " + network->text() + " to " + ForceIpSender::MacText(*mac) + " through " +
                             split->interface + ": " + result.text() + ".\n";
    // Only an acknowledged send prints to out and exits 0. Every other outcome prints to err and
    // exits kNotChanged, with advice added when there was no answer.
    const bool acknowledged = result.outcome == ForceIpSender::Outcome::Acknowledged;
    (acknowledged ? out : err) << Utf8Text::PrintableLines(line);
    if (result.outcome == ForceIpSender::Outcome::NoAnswer)
        err << Utf8Text::Printable(ForceIpSender::NoAnswerAdvice(split->interface, std::nullopt)) << "\n";
    return acknowledged ? kAcknowledged : kNotChanged;
}
