#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the IPv4 input-hook filter chains of an nftables ruleset (as `nft -j list ruleset`
// prints it) do with a UDP packet from a camera. A small evaluator that knows what it cannot
// tell: it follows the chains' rules in order, with jump, goto and return, and matches on
// iifname/iif, meta l4proto/nfproto/protocol, udp or th sport/dport, ip protocol and ct
// state, in matches and verdict maps; a packet is judged as conntrack sees a camera's answer to a broadcast, "new". Any
// other match (addresses, named sets, rates, marks, iptables-nft's compatibility matches)
// is unknown: where the packet's fate hangs on it, the outcome says so rather than guess.
class FirewallRules {
public:
    using PortRanges = std::vector<std::pair<uint16_t, uint16_t>>;  // inclusive, ascending

    struct Packet {
        std::string interfaceName;
        PortRanges sourcePorts;
        PortRanges destinationPorts;
    };

    enum class Fate { Accepted, Dropped, Unknown };

    struct Outcome {
        Fate fate = Fate::Accepted;
        // Dropped or Unknown: where ("chain ip filter INPUT, rule 7 (handle 12)"), and why.
        std::string where;
        // The input-hook chains that drop or may drop it, as "family table chain".
        std::vector<std::string> chains;
    };

    // Throws nlohmann::json::exception where the document is no ruleset at all.
    explicit FirewallRules(nlohmann::json ruleset);
    FirewallRules(const FirewallRules&) = delete;
    FirewallRules& operator=(const FirewallRules&) = delete;

    // Throws nlohmann::json::exception for a rule of a shape nft never prints. Not for use
    // from two threads at once.
    Outcome Judge(const Packet& packet) const;

private:
    struct Chain {
        std::string family, table, name;
        bool inputFilter = false;  // a base chain of type filter on hook input, for IPv4
        bool dropPolicy = false;
        std::vector<const nlohmann::json*> rules;  // into the document
        std::string Id() const { return family + " " + table + " " + name; }
        // "chain ip filter INPUT, rule 7 (handle 12)"
        std::string Where(size_t index) const;
    };
    // What a chain does from a rule on: Return where it comes to its end.
    struct Result {
        enum class Kind { Accept, Drop, Return, Unknown };
        Kind kind = Kind::Return;
        std::string where;
    };
    // Jumps, and rules whose effect is unknown (each makes the rest of its chain be judged
    // both ways), nested deeper than this are not followed: the outcome is unknown.
    static constexpr int kDeepest = 256;

    Result FromRule(const Chain& chain, size_t index, const Packet& packet, int depth) const;
    // What the rule at `index` decides; none where it lets the packet go on to the next.
    std::optional<Result> Rule(const Chain& chain, size_t index, const Packet& packet, int depth) const;
    // The rule at `index` reaches `verdict` (none: a statement that may decide by itself),
    // unless what `unknown` names does not hold.
    Result Decide(const Chain& chain, size_t index, const nlohmann::json* verdict, const std::string& unknown,
                  const Packet& packet, int depth) const;
    Result Verdict(const Chain& chain, size_t index, const nlohmann::json& verdict, const Packet& packet,
                   int depth) const;
    const Chain* Find(const std::string& family, const std::string& table, const std::string& name) const;

    nlohmann::json document_;
    std::vector<Chain> chains_;
    // FromRule's results during one Judge: each rest of a chain is judged once.
    mutable std::map<std::pair<const Chain*, size_t>, Result> memo_;
};
