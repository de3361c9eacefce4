/*
 * Decides what the nftables input filter chains do with an IPv4 UDP packet, working from the JSON
 * ruleset: accept, drop or unknown, together with the place where that was decided. The
 * constructor files rules under their chains, and Judge runs each input filter chain from its
 * first rule through FromRule, which takes the first rule that decides. Rule tests a rule's
 * matches with three-valued logic, Decide follows a rule with an uncertain match both ways, and
 * Verdict follows jumps, gotos and returns. Results are cached per chain and rule for one packet,
 * and depth bounds how far jumps and branches are followed.
 */
#include "netcheck/FirewallRules.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

using Json = nlohmann::json;
using PortRanges = FirewallRules::PortRanges;


// Three-valued logic: a match the packet's fields cannot settle is Unknown rather than a guess.
enum class Truth { No, Yes, Unknown };

Truth Not(Truth truth)
{
    // Negation leaves Unknown unknown, so "!=" on an undecided match stays undecided.
    return truth == Truth::Unknown ? truth : truth == Truth::Yes ? Truth::No : Truth::Yes;
}

// The elements a match compares with: a set, a list (ct state's flags), or one value.
std::vector<Json> Elements(const Json& right)
{
    // A set object, as in "udp dport { 53, 123 }", gives its members; a bare array gives its
    // items; anything else is a single element.
    if (right.is_object() && right.contains("set") && right["set"].is_array())
        return right["set"].get<std::vector<Json>>();
    if (right.is_array())
        return right.get<std::vector<Json>>();
    return {right};
}

bool WildcardMatches(const std::string& pattern, const std::string& name)
{
    // A trailing '*' matches by prefix, so "eth*" matches "eth0" and "*" alone matches every name;
    // otherwise the names must be equal.
    if (!pattern.empty() && pattern.back() == '*')
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == name;
}

// Whether any element is one of `values` (names or numbers); unknown for a named set or an
// element of another kind.
Truth AnyOf(const Json& right, const std::vector<Json>& values, bool wildcards = false)
{
    // Only the rule's element may be a wildcard pattern. A definite hit returns Yes at once, even
    // after an element that could not be judged; otherwise any such element turns No into Unknown.
    Truth truth = Truth::No;
    for (const Json& element : Elements(right)) {
        // A string starting with '@' names a set whose contents are not in the match.
        if (element.is_string() && element.get<std::string>().rfind('@', 0) == 0)
            truth = Truth::Unknown;
        else if (!element.is_string() && !element.is_number())
            truth = Truth::Unknown;
        else if (std::any_of(values.begin(), values.end(), [&](const Json& value) {
                     return wildcards && element.is_string() && value.is_string()
                                ? WildcardMatches(element.get<std::string>(), value.get<std::string>())
                                : element == value;
                 }))
            return Truth::Yes;
    }
    return truth;
}

PortRanges Merged(PortRanges ranges)
{
    // After sorting, ranges that overlap or touch are joined: (10,20), (21,30), (40,50) become
    // (10,30), (40,50). The +1 is computed in int, so 65535 does not wrap.
    std::sort(ranges.begin(), ranges.end());
    PortRanges merged;
    for (const auto& range : ranges) {
        if (!merged.empty() && range.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    return merged;
}

// Yes when every port of the packet is among the rule's, No when none is.
Truth PortsAmong(const PortRanges& packet, const PortRanges& rule)
{
    // All stays true only if every packet range lies inside one merged range, and any becomes true
    // if some range overlaps one. A packet range of 32768 to 60999 against a rule of 40000 to
    // 50000 overlaps without being inside, which gives Unknown. An empty packet list gives Yes.
    const PortRanges merged = Merged(rule);
    bool all = true;
    bool any = false;
    for (const auto& ports : packet) {
        all = all && std::any_of(merged.begin(), merged.end(), [&](const auto& r) {
                  return r.first <= ports.first && ports.second <= r.second;
              });
        any = any || std::any_of(merged.begin(), merged.end(), [&](const auto& r) {
                  return r.first <= ports.second && ports.first <= r.second;
              });
    }
    return all ? Truth::Yes : any ? Truth::Unknown : Truth::No;
}

bool IsPort(const Json& value)
{
    // Only integers from 0 to 65535 count as ports; strings such as service names do not.
    return value.is_number_integer() && value.get<long>() >= 0 && value.get<long>() <= 65535;
}

// The ports a match names with `op`; none where it names something else.
std::optional<PortRanges> RulePorts(const std::string& op, const Json& right)
{
    if (op == "<" || op == "<=" || op == ">" || op == ">=") {
        if (!IsPort(right))
            return std::nullopt;
        const long port = right.get<long>();
        // "<" 1000 gives 0 to 999 and ">=" 1000 gives 1000 to 65535; "<" 0 or ">" 65535 leaves
        // first above last, and the empty list then matches no port.
        const long first = op[0] == '<' ? 0 : port + (op == ">" ? 1 : 0);
        const long last = op[0] == '>' ? 65535 : port - (op == "<" ? 1 : 0);
        if (first > last)
            return PortRanges{};
        return PortRanges{{static_cast<uint16_t>(first), static_cast<uint16_t>(last)}};
    }
    PortRanges ports;
    // Any other op reads the right side as single ports and {"range": [a, b]} pairs; one element
    // of any other kind makes the whole match unreadable.
    for (const Json& element : Elements(right)) {
        if (IsPort(element)) {
            ports.emplace_back(element.get<uint16_t>(), element.get<uint16_t>());
        } else if (element.is_object() && element.contains("range") && element["range"].size() == 2 &&
                   IsPort(element["range"][0]) && IsPort(element["range"][1])) {
            ports.emplace_back(element["range"][0].get<uint16_t>(), element["range"][1].get<uint16_t>());
        } else {
            return std::nullopt;
        }
    }
    return ports;
}

Truth ComparePorts(const std::string& op, const Json& right, const PortRanges& packet)
{
    const auto ports = RulePorts(op, right);
    // Ports the rule names in a form that cannot be read make the comparison Unknown.
    return ports ? PortsAmong(packet, *ports) : Truth::Unknown;
}

Truth CompareMeta(const std::string& key, const Json& right, const FirewallRules::Packet& packet)
{
    // Interface names are compared with wildcards; l4proto, nfproto and protocol accept the name
    // or the number (17 for UDP, 2 for IPv4, 0x0800 for the IPv4 EtherType), since the JSON may
    // give either.
    if (key == "iifname" || key == "iif")
        return AnyOf(right, {packet.interfaceName}, true);
    if (key == "l4proto")
        return AnyOf(right, {"udp", 17});
    if (key == "nfproto")
        return AnyOf(right, {"ipv4", 2});
    if (key == "protocol")
        return AnyOf(right, {"ip", 0x0800});
    return Truth::Unknown;
}

// Headers an IPv4 UDP packet does not have: a match on them never holds, whatever its op,
// because nftables matches the protocol first.
bool OtherProtocol(const std::string& protocol)
{
    static const char* const kOthers[] = {"tcp", "icmp", "icmpv6", "ip6", "sctp", "dccp", "udplite", "igmp",
                                          "esp", "ah",  "comp"};
    // These protocols are compared by exact name; an unlisted one falls through to Unknown in
    // Match.
    return std::find(std::begin(kOthers), std::end(kOthers), protocol) != std::end(kOthers);
}

Truth Match(const Json& match, const FirewallRules::Packet& packet)
{
    // A match without "op" compares for equality.
    const std::string op = match.value("op", "==");
    const Json& left = match.at("left");
    const Json& right = match.at("right");
    const bool equality = op == "==" || op == "in" || op == "!=";
    Truth truth = Truth::Unknown;
    if (left.contains("payload")) {
        const std::string protocol = left["payload"].value("protocol", "");
        const std::string field = left["payload"].value("field", "");
        // This returns No before "!=" is applied, so even a negated match on a TCP field is No.
        if (OtherProtocol(protocol))
            return Truth::No;
        // For ports, "!=" is compared as "==" and negated at the end, so negation lives in one
        // place.
        if ((protocol == "udp" || protocol == "th") && (field == "sport" || field == "dport"))
            truth = ComparePorts(op == "!=" ? "==" : op,
                                 right, field == "sport" ? packet.sourcePorts : packet.destinationPorts);
        else if (protocol == "ip" && field == "protocol" && equality)
            truth = AnyOf(right, {"udp", 17});
    } else if (left.contains("meta") && equality) {
        truth = CompareMeta(left["meta"].value("key", ""), right, packet);
    } else if (left.contains("ct") && left["ct"].value("key", "") == "state" && equality) {
        // The packet is taken to open a new connection: "ct state established,related accept" does
        // not hold for it, while a set that includes "new" does.
        truth = AnyOf(right, {"new"});
    }
    // Meta, ct and ip protocol matches with an op other than equality stay Unknown.
    return op == "!=" ? Not(truth) : truth;
}

bool IsVerdict(const std::string& key)
{
    // Statements that end or redirect the rule's evaluation.
    static const char* const kVerdicts[] = {"accept", "drop", "reject", "jump", "goto", "return", "continue", "queue"};
    return std::find(std::begin(kVerdicts), std::end(kVerdicts), key) != std::end(kVerdicts);
}

// Statements that leave the packet's fate alone.
bool IsNeutral(const std::string& key)
{
    // Statements that count, log or mark a packet without accepting or dropping it, so evaluation
    // goes on to the rule's next statement.
    static const char* const kNeutral[] = {"counter", "log", "mangle", "notrack", "set"};
    return std::find(std::begin(kNeutral), std::end(kNeutral), key) != std::end(kNeutral);
}

// The verdict of the map's element that holds for the packet (a map's keys never overlap):
// Yes with it, No when none holds, Unknown when one might.
std::pair<Truth, const Json*> MapVerdict(const Json& map, const FirewallRules::Packet& packet)
{
    // A map that is not an inline set of key and verdict pairs cannot be evaluated.
    if (!map.contains("key") || !map.contains("data") || !map["data"].is_object() || !map["data"].contains("set") ||
        !map["data"]["set"].is_array())
        return {Truth::Unknown, nullptr};
    Truth truth = Truth::No;
    for (const Json& element : map["data"]["set"]) {
        if (!element.is_array() || element.size() != 2 || !element[1].is_object() || element[1].empty())
            return {Truth::Unknown, nullptr};
        // Each key is tested as an equality match of the map's key expression, so that Match's
        // rules apply to it as well.
        const Truth holds = Match({{"op", "=="}, {"left", map["key"]}, {"right", element[0]}}, packet);
        if (holds == Truth::Yes)
            return {Truth::Yes, &element[1]};
        if (holds == Truth::Unknown)
            truth = Truth::Unknown;
    }
    return {truth, nullptr};
}

}  // namespace

// The rules stay in the JSON document held here; chains keep pointers to them, in the document's
// order.
FirewallRules::FirewallRules(Json ruleset) : document_(std::move(ruleset))
{
    const Json& objects = document_.at("nftables");
    for (const Json& object : objects) {
        if (!object.contains("chain"))
            continue;
        const Json& chain = object["chain"];
        Chain known;
        known.family = chain.at("family").get<std::string>();
        known.table = chain.at("table").get<std::string>();
        known.name = chain.at("name").get<std::string>();
        const std::string family = known.family;
        // Only input-hook filter chains of the ip and inet families see an IPv4 packet arriving
        // for this machine.
        known.inputFilter = (family == "ip" || family == "inet") && chain.value("hook", "") == "input" &&
                            chain.value("type", "") == "filter";
        known.dropPolicy = chain.value("policy", "") == "drop";
        chains_.push_back(std::move(known));
    }
    // The index is built only after chains_ is complete, since any further push_back could move
    // the chains its pointers point to.
    std::map<std::tuple<std::string, std::string, std::string>, Chain*> byName;
    for (Chain& chain : chains_)
        byName[{chain.family, chain.table, chain.name}] = &chain;
    for (const Json& object : objects) {
        if (!object.contains("rule"))
            continue;
        const Json& rule = object["rule"];
        const auto chain = byName.find({rule.at("family").get<std::string>(), rule.at("table").get<std::string>(),
                                        rule.at("chain").get<std::string>()});
        // A rule whose chain is not listed is ignored.
        if (chain != byName.end())
            chain->second->rules.push_back(&rule);
    }
}

std::string FirewallRules::Chain::Where(size_t index) const
{
    // Rules are numbered from 1 in the chain's order; a rule without a handle shows handle 0.
    return "chain " + Id() + ", rule " + std::to_string(index + 1) + " (handle " +
           rules[index]->value("handle", Json(0)).dump() + ")";
}

const FirewallRules::Chain* FirewallRules::Find(const std::string& family, const std::string& table,
                                                const std::string& name) const
{
    for (const Chain& chain : chains_) {
        if (chain.family == family && chain.table == table && chain.name == name)
            return &chain;
    }
    return nullptr;
}

FirewallRules::Result FirewallRules::FromRule(const Chain& chain, size_t index, const Packet& packet, int depth) const
{
    // Caps the recursion through jumps, continues and uncertain branches, so deep or looping jump
    // chains end as Unknown.
    if (depth > kDeepest)
        return {Result::Kind::Unknown, "chain " + chain.Id() + ": too many jumps or rules of unknown effect to follow"};
    // The rest of a chain decides the same for the packet whichever way it is reached.
    const auto key = std::make_pair(&chain, index);
    // The key is the chain's address and the start index; the packet is not part of it, which is
    // why Judge clears the cache for each packet.
    if (const auto known = memo_.find(key); known != memo_.end())
        return known->second;
    Result result;
    // A rule gives no result when it does not match or ends no evaluation; when every rule falls
    // through, the default Result is kept, the same as an explicit return.
    for (; index < chain.rules.size(); ++index) {
        if (const auto decided = Rule(chain, index, packet, depth)) {
            result = *decided;
            break;
        }
    }
    return memo_[key] = result;
}

std::optional<FirewallRules::Result> FirewallRules::Rule(const Chain& chain, size_t index, const Packet& packet,
                                                         int depth) const
{
    // What of the rule's matches cannot be told, as "whether the match ... holds".
    std::string unknown;
    const Json& rule = *chain.rules[index];
    const auto expressions = rule.find("expr");
    // A rule without an expression list decides nothing and evaluation goes on to the next rule.
    if (expressions == rule.end() || !expressions->is_array())
        return std::nullopt;
    for (const Json& expression : *expressions) {
        if (!expression.is_object() || expression.empty())
            continue;
        // Each statement is an object with one key, its kind.
        const std::string key = expression.begin().key();
        if (key == "match") {
            const Truth truth = Match(expression[key], packet);
            // One match that cannot hold skips the whole rule.
            if (truth == Truth::No)
                return std::nullopt;
            if (truth == Truth::Unknown && unknown.empty())
                unknown = "whether the match " + expression[key].dump() + " holds";
        } else if (key == "vmap") {
            // A map with no matching key skips the rule, like a match that fails.
            const auto [truth, verdict] = MapVerdict(expression[key], packet);
            if (truth == Truth::No)
                return std::nullopt;
            if (truth == Truth::Yes)
                return Decide(chain, index, verdict, unknown, packet, depth);
            return Decide(chain, index, nullptr, "what the verdict map " + expression[key].dump() + " decides", packet,
                          depth);
        } else if (IsVerdict(key)) {
            return Decide(chain, index, &expression, unknown, packet, depth);
        } else if (!IsNeutral(key)) {
            // It may decide the packet's fate itself.
            return Decide(chain, index, nullptr, "what the statement " + expression.dump() + " does", packet, depth);
        }
    }
    return std::nullopt;
}

FirewallRules::Result FirewallRules::Decide(const Chain& chain, size_t index, const Json* verdict,
                                            const std::string& unknown, const Packet& packet, int depth) const
{
    // With no verdict to follow, the result is Unknown, and the message names the rule's position
    // and what could not be told.
    const Result matched = verdict ? Verdict(chain, index, *verdict, packet, depth)
                                   : Result{Result::Kind::Unknown, chain.Where(index) + ": cannot tell " + unknown};
    // With every match certain, or an outcome already unknown, the rule's result stands.
    if (unknown.empty() || matched.kind == Result::Kind::Unknown)
        return matched;
    // Both ways the packet may go: where they agree, the rule does not matter.
    const Result passed = FromRule(chain, index + 1, packet, depth + 1);
    if (matched.kind == passed.kind)
        return matched.kind == Result::Kind::Drop ? matched : passed;
    return {Result::Kind::Unknown, chain.Where(index) + ": cannot tell " + unknown};
}

FirewallRules::Result FirewallRules::Verdict(const Chain& chain, size_t index, const Json& verdict,
                                             const Packet& packet, int depth) const
{
    const std::string key = verdict.begin().key();
    const std::string where = chain.Where(index);
    if (key == "accept")
        return {Result::Kind::Accept, where};
    if (key == "drop" || key == "reject")
        return {Result::Kind::Drop, where + ": " + key};
    // The default Result is a return, which a jump's caller resumes after and Judge turns into the
    // chain's policy.
    if (key == "return")
        return {};
    if (key == "continue")
        return FromRule(chain, index + 1, packet, depth + 1);
    // Targets are searched only in the jumping chain's family and table.
    if (key == "jump" || key == "goto") {
        const Chain* target = verdict[key].is_object() && verdict[key].contains("target")
                                  ? Find(chain.family, chain.table, verdict[key]["target"].get<std::string>())
                                  : nullptr;
        if (!target)
            return {Result::Kind::Unknown, where + ": cannot follow " + verdict.dump()};
        const Result result = FromRule(*target, 0, packet, depth + 1);
        // After a jump, a return resumes at the caller's next rule; a goto passes the target's
        // result on unchanged, so its return ends the calling chain too.
        if (result.kind != Result::Kind::Return || key == "goto")
            return result;
        return FromRule(chain, index + 1, packet, depth + 1);
    }
    // Verdicts such as queue hand the packet to a program in user space.
    return {Result::Kind::Unknown, where + ": " + verdict.dump() + " leaves the packet's fate to another program"};
}

FirewallRules::Outcome FirewallRules::Judge(const Packet& packet) const
{
    // The cache does not depend on the packet, so it must not carry results over from an earlier
    // Judge call.
    memo_.clear();
    Outcome dropped{Fate::Dropped, "", {}};
    Outcome unknown{Fate::Unknown, "", {}};
    for (const Chain& chain : chains_) {
        if (!chain.inputFilter)
            continue;
        Result result = FromRule(chain, 0, packet, 0);
        // A chain that ends without a verdict applies its policy: drop when it is drop, accept
        // otherwise.
        if (result.kind == Result::Kind::Return)
            result = chain.dropPolicy ? Result{Result::Kind::Drop, "chain " + chain.Id() + ": policy drop"}
                                      : Result{Result::Kind::Accept, ""};
        Outcome& outcome = result.kind == Result::Kind::Drop ? dropped : unknown;
        // The packet passes only if every input filter chain accepts it, so accepting chains add
        // nothing to the outcome.
        if (result.kind == Result::Kind::Accept)
            continue;
        // Each outcome reports the first place it was decided, and lists every chain that led to
        // it.
        if (outcome.where.empty())
            outcome.where = result.where;
        outcome.chains.push_back(chain.Id());
    }
    if (!dropped.chains.empty()) {
        // One drop decides the fate; the chains whose verdicts were unknown are listed after the
        // dropping ones.
        dropped.chains.insert(dropped.chains.end(), unknown.chains.begin(), unknown.chains.end());
        return dropped;
    }
    if (!unknown.chains.empty())
        return unknown;
    // The default Outcome is returned when every input filter chain accepts.
    return {};
}
