#include "cli/ForceIpCommand.h"

#include "netcheck/ForceIpSender.h"
#include "netcheck/Ipv4Network.h"

#include <algorithm>
#include <optional>

#include <net/if.h>

namespace {

struct Arguments {
    std::string mac;
    std::string address;
    std::string interface;
};

std::optional<Arguments> Split(const std::vector<std::string>& arguments)
{
    Arguments split;
    bool forceIp = false;
    bool interface = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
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

// Why the address cannot be given to a camera; empty when it can.
std::string AddressProblem(const Ipv4Network& network)
{
    const uint32_t first = network.address >> 24;
    if (network.prefix == 0 || network.address == 0 || first == 127 || first >= 224)
        return "is no address a camera can have";
    if (network.prefix <= 30 && (network.address == network.network() || network.address == network.broadcast()))
        return "is the network's own or its broadcast address";
    return "";
}

}  // namespace

bool ForceIpCommand::Wanted(const std::vector<std::string>& arguments)
{
    return std::find(arguments.begin(), arguments.end(), "--force-ip") != arguments.end();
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
    const auto mac = ForceIpSender::ParseMac(split->mac);
    const auto network = Ipv4Network::Parse(split->address);
    std::string problem;
    if (!mac)
        problem = "'" + split->mac + "' is no MAC address (such as 00:11:1c:f0:12:34)";
    else if (!network)
        problem = "'" + split->address + "' is no address with a prefix length (such as 192.0.2.50/24)";
    else if (const std::string bad = AddressProblem(*network); !bad.empty())
        problem = split->address + " " + bad;
    else if (split->interface.empty() || split->interface.size() >= IF_NAMESIZE ||
             ::if_nametoindex(split->interface.c_str()) == 0)
        problem = "there is no network interface named '" + split->interface + "'";
    if (!problem.empty()) {
        err << "kestrine-check: " << problem << "\n" << Usage();
        return kBadArguments;
    }
    const auto result = ForceIpSender::Send({split->interface, *mac, network->address, network->mask(), 0});
    const std::string line = "Assigning " + network->text() + " to " + ForceIpSender::MacText(*mac) + " through " +
                             split->interface + ": " + result.text() + ".\n";
    const bool acknowledged = result.outcome == ForceIpSender::Outcome::Acknowledged;
    (acknowledged ? out : err) << line;
    return acknowledged ? kAcknowledged : kNotChanged;
}
