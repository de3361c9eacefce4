#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What the IPv4 input-hook filter chains of an nftables ruleset (as `nft -j list ruleset`
// prints it) do with a UDP packet from a camera. A small evaluator that knows what it cannot
// tell: it follows the chains' rules in order, with jump, goto and return, and matches on
// iifname/iif, meta l4proto/nfproto/protocol, udp or th sport/dport, ip protocol and ct
// state; a packet is judged as conntrack sees a camera's answer to a broadcast, "new". Any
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
    explicit FirewallRules(const nlohmann::json& ruleset);

    Outcome Judge(const Packet& packet) const;

private:
    struct Chain {
        std::string family, table, name;
        bool inputFilter = false;  // a base chain of type filter on hook input, for IPv4
        bool dropPolicy = false;
        std::vector<nlohmann::json> rules;
        std::string Id() const { return family + " " + table + " " + name; }
        // "chain ip filter INPUT, rule 7 (handle 12)"
        std::string Where(size_t index) const;
    };
    struct Result;

    Result FromRule(const Chain& chain, size_t index, const Packet& packet, int depth) const;
    Result Verdict(const Chain& chain, size_t index, const nlohmann::json& verdict, const Packet& packet,
                   int depth) const;
    const Chain* Find(const std::string& family, const std::string& table, const std::string& name) const;

    std::vector<Chain> chains_;
};
