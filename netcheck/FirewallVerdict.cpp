/*
 * Builds the firewall check: it parses the nftables ruleset held in the interface settings, judges
 * two probe packets against it with FirewallRules, and turns the outcomes into the check's value.
 * For each probe that is not accepted, it also builds nft commands that insert an accept rule.
 * JudgeProbes runs the probes; Told words each outcome. Inserts turns the chains that drop or may
 * drop a packet into "insert rule" commands. Of ties these together: a JSON error leaves the check
 * unjudged with the parser's message, and a fix is offered only when there are commands to run.
 */
#include "netcheck/FirewallVerdict.h"

#include "netcheck/CheckBuilder.h"
#include "netcheck/FirewallRules.h"
#include "text/ShellWord.h"

#include "gvcp/GvcpAck.h"

#include <algorithm>
#include <sstream>

namespace {

using Fate = FirewallRules::Fate;

// One packet to judge, with its label for the value and the rule text that follows "iifname NAME"
// in an inserted rule.
struct Probe {
    const char* what;
    FirewallRules::Packet packet;
    std::string accept;  // the rule that lets it in, after iifname
};

// Unknown breaks out to the closing return, which gives the outcome's `where` as the reason the
// fate cannot be told.
std::string Told(const Probe& probe, const FirewallRules::Outcome& outcome)
{
    switch (outcome.fate) {
    case Fate::Accepted:
        return std::string(probe.what) + " accepted";
    case Fate::Dropped:
        return std::string(probe.what) + " dropped (" + outcome.where + ")";
    case Fate::Unknown:
        break;
    }
    return std::string(probe.what) + ": cannot tell (" + outcome.where + ")";
}

// Whether nft takes the name of a table or chain as it is: it takes no quoted one.
bool NftIdentifier(const std::string& name)
{
    // The first character must be a letter, '_' or '.'; the rest may also be digits, '/' or '-'.
    // So "filter" and "INPUT" pass, while "", "2nd" and "my table" fail.
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.'; };
    return !name.empty() && letter(name[0]) && std::all_of(name.begin(), name.end(), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '/' || c == '-';
    });
}

// The nft commands that insert `accept` at the head of each chain ("family table name").
std::optional<std::string> Inserts(const std::string& interfaceName, const std::vector<std::string>& chains,
                                   const std::string& accept)
{
    const auto name = FirewallVerdict::NftString(interfaceName);
    if (!name)
        return std::nullopt;
    std::string commands;
    for (const std::string& chain : chains) {
        std::istringstream words(chain);
        std::string family, table, chainName;
        words >> family >> table >> chainName;
        // Only table and chain names are checked, not the family. One unwritable name makes the
        // whole result none, so no partial command list is offered.
        if (!NftIdentifier(table) || !NftIdentifier(chainName))
            return std::nullopt;
        // For eth0, chain "ip filter INPUT" and "udp sport 3956 accept", this gives: insert rule
        // ip filter INPUT iifname "eth0" udp sport 3956 accept.
        commands += (commands.empty() ? "" : "; ") + std::string("insert rule ") + family + " " + table + " " +
                    chainName + " iifname " + *name + " " + accept;
    }
    return commands;
}

struct Judged {
    std::string value;
    std::string commands;  // the nft commands that let in what is dropped
    bool unwritable = false;
};

Judged JudgeProbes(const FirewallRules& rules, const InterfaceSettings& settings)
{
    const auto [first, last] = settings.localPorts;
    const FirewallRules::PortRanges local{{first, last}};
    // Both probes go to the whole local range. The stream probe covers every source port except
    // the GVCP port, split into the ranges below and above it.
    const Probe probes[] = {
        {"answers from port 3956", {settings.name, {{Gvcp::kPort, Gvcp::kPort}}, local}, "udp sport 3956 accept"},
        {"streams", {settings.name, {{0, Gvcp::kPort - 1}, {Gvcp::kPort + 1, 65535}}, local},
         "udp dport " + std::to_string(first) + "-" + std::to_string(last) + " accept"},
    };
    Judged judged;
    for (const Probe& probe : probes) {
        const FirewallRules::Outcome outcome = rules.Judge(probe.packet);
        judged.value += (judged.value.empty() ? "" : "; ") + Told(probe, outcome);
        if (outcome.fate == Fate::Accepted)
            continue;
        const auto inserts = Inserts(settings.name, outcome.chains, probe.accept);
        // Once set, this stays true for the rest of the probes.
        judged.unwritable = judged.unwritable || !inserts;
        if (inserts)
            judged.commands += (judged.commands.empty() ? "" : "; ") + *inserts;
    }
    return judged;
}

}  // namespace

// Names containing a double quote, a backslash or a newline are refused, as is an empty name;
// "eth0" becomes "\"eth0\"".
std::optional<std::string> FirewallVerdict::NftString(const std::string& name)
{
    if (name.empty() || name.find_first_of("\"\\\n") != std::string::npos)
        return std::nullopt;
    return "\"" + name + "\"";
}

Check FirewallVerdict::Of(const InterfaceSettings& settings)
{
    const auto [first, last] = settings.localPorts;
    const std::string ports = std::to_string(first) + "-" + std::to_string(last);
    Check check = CheckBuilder::Make(
        "firewall", "firewall", "UDP from port 3956 and to ports " + ports + " accepted",
        "A firewall that drops the cameras' UDP hides them from discovery (their answers come from port 3956) or "
        "loses their streams (sent to the port the receiver chose).");
    if (CheckBuilder::Missing(settings.firewall, check))
        return check;
    Judged judged;
    try {
        // The parser, the FirewallRules constructor and Judge can all throw
        // nlohmann::json::exception; each is caught below.
        judged = JudgeProbes(FirewallRules(nlohmann::json::parse(*settings.firewall.value)), settings);
    } catch (const nlohmann::json::exception& e) {
        // Not the document nft prints: nothing judged rather than a guess.
        check.value = std::string("cannot be read: ") + e.what();
        return check;
    }
    auto& [value, commands, unwritable] = judged;
    if (unwritable)
        value += "; a name here cannot be written in an nft rule";
    // Passing requires that there are no commands, so a fix is only ever set on a check that does
    // not pass. The commands are quoted as one shell word so that their "; " separators reach nft
    // rather than the shell.
    if (CheckBuilder::Judge(check, commands.empty() && !unwritable, value) && !commands.empty()) {
        check.fix = "sudo nft " + ShellWord::Quoted(commands);
        check.lasting = "the same rules in the file the firewall is loaded from at start (Debian's nftables "
                        "service: /etc/nftables.conf), ahead of the rules that drop";
    }
    return check;
}
