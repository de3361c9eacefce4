// The firewall check on rulesets as `nft -j list ruleset` prints them: what the evaluator
// decides for a camera's answer and a stream packet, where it cannot tell, and the verdict
// with the rules to insert.
#include "netcheck/FirewallRules.h"
#include "netcheck/FirewallVerdict.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::json;
using Fate = FirewallRules::Fate;

// Builds nftables rulesets in the JSON form that `nft -j list ruleset` prints. FirewallRules
// judges a camera's answer packet and its stream packet against them through the input base
// chains, and FirewallVerdict turns the firewall reading of an InterfaceSettings into a Check with
// a status, a value and a fix. The small builders nest into rule expressions, Chain holds one
// chain's settings and rules, and Ruleset numbers all chains and rules into one document. The case
// tables pair each ruleset with the fate expected for both packets and a piece of the text naming
// where the answer was stopped.
Json Match(Json left, Json right, const char* op = "==")
{
    // Builds a match with an operator, "==" by default; the cases also use "!=" and "in".
    return {{"match", {{"op", op}, {"left", std::move(left)}, {"right", std::move(right)}}}};
}
Json Meta(const char* key)
{
    // The meta keys used in these tests are iifname and l4proto.
    return {{"meta", {{"key", key}}}};
}
Json Payload(const char* protocol, const char* field)
{
    return {{"payload", {{"protocol", protocol}, {"field", field}}}};
}
// The name may end in *: the case with eth* expects it to cover eth0.
Json Iifname(const char* name, const char* op = "==")
{
    return Match(Meta("iifname"), name, op);
}
Json Udp(const char* field, Json right, const char* op = "==")
{
    return Match(Payload("udp", field), std::move(right), op);
}
// Both bounds are inclusive, as nft ranges are.
Json Range(int first, int last)
{
    return {{"range", {first, last}}};
}
Json Set(std::vector<Json> elements)
{
    return {{"set", std::move(elements)}};
}
// nft prints a plain verdict as an object whose key is the verdict and whose value is null, such
// as {"accept": null}.
Json Verdict(const char* verdict)
{
    return {{verdict, nullptr}};
}
// Each map element becomes a two-item array of key and verdict inside the map's data set, as nft
// lists verdict maps.
Json Vmap(Json key, const std::vector<std::pair<Json, Json>>& elements)
{
    Json set = Json::array();
    for (const auto& [element, verdict] : elements)
        set.push_back({element, verdict});
    return {{"vmap", {{"key", std::move(key)}, {"data", {{"set", set}}}}}};
}
// how is "jump" or "goto". A chain reached by a jump returns to the rule after the jump when it
// ends, while a goto never comes back to the chain that made it.
Json Jump(const char* how, const char* target)
{
    return {{how, {{"target", target}}}};
}

// Holds one chain and its rules. The defaults make an inet base chain named input, on the input
// hook, with policy accept.
struct Chain {
    std::string family = "inet";
    std::string name = "input";
    const char* hook = "input";  // nullptr: a regular chain
    const char* policy = "accept";
    // Each rule is the list of expressions nft puts under its expr key, kept in order.
    std::vector<std::vector<Json>> rules;
};

// Lists the metainfo first, then every chain, then every rule, numbering handles from 1 across all
// of them. One chain with one rule gets handle 1 and its rule gets handle 2, which is why the
// expected texts say "rule 1 (handle 2)".
Json Ruleset(const std::vector<Chain>& chains)
{
    Json objects = Json::array({{{"metainfo", {{"json_schema_version", 1}}}}});
    int handle = 1;
    for (const Chain& chain : chains) {
        Json object = {{"family", chain.family}, {"table", "filter"}, {"name", chain.name}, {"handle", handle++}};
        // Only base chains get a type, a hook, priority 0 and a policy. A regular chain gets none
        // of these, so the policy field of its Chain is ignored.
        if (chain.hook)
            object.update({{"type", "filter"}, {"hook", chain.hook}, {"prio", 0}, {"policy", chain.policy}});
        objects.push_back({{"chain", object}});
    }
    // The chain objects are all listed before any rule, so each rule names its chain's family and
    // name.
    for (const Chain& chain : chains) {
        for (const auto& rule : chain.rules)
            objects.push_back({{"rule",
                                {{"family", chain.family},
                                 {"table", "filter"},
                                 {"chain", chain.name},
                                 {"handle", handle++},
                                 {"expr", rule}}}});
    }
    return {{"nftables", objects}};
}

// Holds the single inclusive range 32768 to 60999, which the fix later opens with `udp dport
// 32768-60999`.
const FirewallRules::PortRanges kLocal{{32768, 60999}};
// The answer arrives on eth0 from source port 3956 only, to a destination port in kLocal.
const FirewallRules::Packet kAnswer{"eth0", {{3956, 3956}}, kLocal};
// The stream comes from every source port except 3956, so a rule on sport 3956 accepts the answer
// but never the stream.
const FirewallRules::Packet kStream{"eth0", {{0, 3955}, {3957, 65535}}, kLocal};
// Neither packet counts as part of an established or related flow: the case "only established
// traffic" expects both to be dropped.
const Json kEstablished = Match({{"ct", {{"key", "state"}}}}, {"established", "related"}, "in");

}  // namespace

TEST(FirewallRules, DecidesWhatTheInputChainsDoWithACamerasAnswerAndItsStream)
{
    // A regular chain that accepts only the answer's source port and otherwise falls off its end,
    // back to whatever jumped to it.
    const Chain cams{"inet", "cams", nullptr, "accept", {{Udp("sport", 3956), Verdict("accept")}}};
    // "!=" inverts a match: "every other adapter dropped" leaves eth0 alone, and "everything but
    // DNS dropped" drops both packets because neither goes to port 53. A set that covers only part
    // of kLocal gives Unknown, a counter changes nothing, and a TCP rule never matches UDP. An ip6
    // chain or a forward chain does not touch these packets. With an unknown address match ahead
    // of the answer's accept, the answer is accepted either way, while the stream, facing policy
    // drop, is Unknown.
    const struct {
        const char* what;
        std::vector<Chain> chains;
        // The fate expected for kAnswer.
        Fate answer;
        // The fate expected for kStream.
        Fate stream;
        const char* where;  // of the answer, where it is not accepted
    } cases[] = {
        {"no firewall", {}, Fate::Accepted, Fate::Accepted, ""},
        {"only established traffic",
         {{"inet", "input", "input", "drop", {{kEstablished, Verdict("accept")}}}},
         Fate::Dropped, Fate::Dropped, "chain inet filter input: policy drop"},
        {"the answers allowed",
         {{"inet", "input", "input", "drop", {{Iifname("eth0"), Udp("sport", 3956), Verdict("accept")}}}},
         Fate::Accepted, Fate::Dropped, ""},
        {"the local ports allowed on eth*",
         {{"inet", "input", "input", "drop",
           {{Iifname("eth*"), Udp("dport", Range(32768, 60999)), Json{{"counter", {{"packets", 0}}}},
             Verdict("accept")}}}},
         Fate::Accepted, Fate::Accepted, ""},
        {"some of the local ports allowed",
         {{"inet", "input", "input", "drop", {{Udp("dport", Set({5000, Range(40000, 50000)})), Verdict("accept")}}}},
         Fate::Unknown, Fate::Unknown, "chain inet filter input, rule 1 (handle 2): cannot tell whether"},
        {"another adapter allowed",
         {{"inet", "input", "input", "drop", {{Iifname("eth1"), Verdict("accept")}}}},
         Fate::Dropped, Fate::Dropped, "chain inet filter input: policy drop"},
        {"every other adapter dropped",
         {{"inet", "input", "input", "accept", {{Iifname("eth0", "!="), Verdict("drop")}}}},
         Fate::Accepted, Fate::Accepted, ""},
        {"new connections rejected",
         {{"inet", "input", "input", "accept",
           {{Match({{"ct", {{"key", "state"}}}}, "new", "in"), Json{{"reject", {{"type", "icmpx"}}}}}}}},
         Fate::Dropped, Fate::Dropped, "chain inet filter input, rule 1 (handle 2): reject"},
        {"TCP rules leave UDP alone",
         {{"inet", "input", "input", "accept", {{Match(Payload("tcp", "dport"), 22, "!="), Verdict("drop")}}}},
         Fate::Accepted, Fate::Accepted, ""},
        {"everything but DNS dropped",
         {{"inet", "input", "input", "accept", {{Udp("dport", Set({53}), "!="), Verdict("drop")}}}},
         Fate::Dropped, Fate::Dropped, "chain inet filter input, rule 1 (handle 2): drop"},
        // An unknown match matters only where the packet's fate differs with it.
        {"an address allowed before the answers",
         {{"inet", "input", "input", "drop",
           {{Match(Payload("ip", "saddr"), {{"prefix", {{"addr", "192.0.2.0"}, {"len", 24}}}}), Verdict("accept")},
            {Udp("sport", 3956), Verdict("accept")}}}},
         Fate::Accepted, Fate::Unknown, ""},
        {"an address dropped",
         {{"inet", "input", "input", "accept", {{Match(Payload("ip", "saddr"), "@blocked"), Verdict("drop")}}}},
         Fate::Unknown, Fate::Unknown, "cannot tell whether the match"},
        {"a rate limit",
         {{"inet", "input", "input", "drop", {{Json{{"limit", {{"rate", 5}}}}, Verdict("accept")}}}},
         Fate::Unknown, Fate::Unknown, "cannot tell what the statement"},
        {"an iptables extension before the accept",
         {{"inet", "input", "input", "drop", {{Json{{"xt", {{"type", "match"}, {"name", "multiport"}}}}, Verdict("accept")}}}},
         Fate::Unknown, Fate::Unknown, "cannot tell what the statement {\"xt\""},
        {"a verdict map of states",
         {{"inet", "input", "input", "drop",
           {{Vmap({{"ct", {{"key", "state"}}}}, {{"established", Verdict("accept")}, {"invalid", Verdict("drop")}})}}}},
         Fate::Dropped, Fate::Dropped, "chain inet filter input: policy drop"},
        {"a verdict map of adapters",
         {{"inet", "input", "input", "drop", {{Vmap(Meta("iifname"), {{"eth0", Jump("jump", "cams")}})}, {Verdict("drop")}}},
          cams},
         Fate::Accepted, Fate::Dropped, ""},
        {"a jump that accepts the answers",
         {{"inet", "input", "input", "drop", {{Match(Meta("l4proto"), "udp"), Jump("jump", "cams")}}}, cams},
         Fate::Accepted, Fate::Dropped, ""},
        {"a goto whose chain returns",
         {{"inet", "input", "input", "accept", {{Jump("goto", "back")}, {Verdict("drop")}}},
          {"inet", "back", nullptr, "accept", {{Udp("sport", 3956), Verdict("return")}, {Verdict("drop")}}}},
         Fate::Accepted, Fate::Dropped, ""},
        {"a jump to a chain not there",
         {{"inet", "input", "input", "accept", {{Jump("jump", "gone")}}}},
         Fate::Unknown, Fate::Unknown, "cannot follow"},
        // iptables-nft writes table ip filter, chain INPUT.
        {"iptables' INPUT chain",
         {{"ip", "INPUT", "input", "drop", {}}},
         Fate::Dropped, Fate::Dropped, "chain ip filter INPUT: policy drop"},
        {"an IPv6 chain and a forward chain", {{"ip6", "input", "input", "drop", {}}, {"inet", "fwd", "forward", "drop", {}}},
         Fate::Accepted, Fate::Accepted, ""},
        // Every base chain on the hook must let it through.
        {"a second input chain that drops",
         {{"inet", "input", "input", "accept", {{Verdict("accept")}}}, {"inet", "late", "input", "drop", {}}},
         Fate::Dropped, Fate::Dropped, "chain inet filter late: policy drop"},
    };
    // Each case builds a fresh FirewallRules from its own ruleset, and both packets are judged
    // against that same one.
    for (const auto& c : cases) {
        const FirewallRules rules(Ruleset(c.chains));
        const auto answer = rules.Judge(kAnswer);
        EXPECT_EQ(c.answer, answer.fate) << c.what << ": " << answer.where;
        EXPECT_EQ(c.stream, rules.Judge(kStream).fate) << c.what;
        // The location is checked only for an answer that is not accepted, and only as a
        // substring, so the empty text of the accepted cases is never used. For Unknown it names
        // the rule or statement that could not be judged.
        if (c.answer != Fate::Accepted) {
            EXPECT_NE(std::string::npos, answer.where.find(c.where)) << c.what << ": " << answer.where;
        }
    }
}

TEST(FirewallVerdict, WarnsWithTheRulesToInsertAndSaysWhenItCannotReadOrWriteThem)
{
    // One settings object serves every case. Each case sets the firewall reading and the name, and
    // every other reading keeps its default.
    InterfaceSettings settings;
    settings.name = "eth0";
    // The inet chain has policy drop and accepts only established traffic, so it stops both
    // packets. The ip INPUT chain that accepts everything does not lift that, and the expected fix
    // inserts its rules into inet filter input.
    const std::string dropAll = Ruleset({{"inet", "input", "input", "drop", {{kEstablished, Verdict("accept")}}},
                                         {"ip", "INPUT", "input", "accept", {}}})
                                    .dump();
    // Each case gives the firewall reading, the adapter name, the expected status, a substring of
    // the value and a prefix of the fix.
    const struct {
        const char* what;
        // A missing reading passes its reason through unchanged. A ruleset that cannot be read is
        // NotApplicable with the error in its value: parse error 101 for text that is not JSON,
        // and out_of_range 403 for a key the document lacks, such as a chain's table or a match's
        // left side.
        Reading<std::string> ruleset;
        std::string name;
        Check::Status status;
        std::string value;
        // For nft the name is wrapped in double quotes. For the shell a single quote in it is
        // closed, escaped and reopened, so it's becomes it'\''s.
        std::string fix;
    } cases[] = {
        {"not root", Reading<std::string>::Missing("reading the firewall's rules needs root"), "eth0",
         Check::Status::NotApplicable, "reading the firewall's rules needs root", ""},
        {"garbage", Reading<std::string>::Of("{\"nftables\": 3"), "eth0", Check::Status::NotApplicable,
         "cannot be read: [json.exception.parse_error.101]", ""},
        {"a chain without a table", Reading<std::string>::Of(R"({"nftables": [{"chain": {"family": "inet"}}]})"),
         "eth0", Check::Status::NotApplicable, "cannot be read: [json.exception.out_of_range.403]", ""},
        {"a match without its left side",
         Reading<std::string>::Of(
             Ruleset({{"inet", "input", "input", "drop", {{Json{{"match", {{"right", 1}}}}, Verdict("accept")}}}}).dump()),
         "eth0", Check::Status::NotApplicable, "cannot be read: [json.exception.out_of_range.403]", ""},
        {"no firewall", Reading<std::string>::Of(Ruleset({}).dump()), "eth0", Check::Status::Pass,
         "answers from port 3956 accepted; streams accepted", ""},
        {"only established traffic", Reading<std::string>::Of(dropAll), "eth0", Check::Status::Warn,
         "answers from port 3956 dropped (chain inet filter input: policy drop); streams dropped (chain inet "
         "filter input: policy drop)",
         "sudo nft 'insert rule inet filter input iifname \"eth0\" udp sport 3956 accept; insert rule inet "
         "filter input iifname \"eth0\" udp dport 32768-60999 accept'"},
        // A single quote of the name is the shell's affair; a double quote nftables cannot take.
        {"a name with a quote", Reading<std::string>::Of(dropAll), "it's", Check::Status::Warn,
         "answers from port 3956 dropped", "sudo nft 'insert rule inet filter input iifname \"it'\\''s\" udp"},
        {"a name nftables cannot write", Reading<std::string>::Of(dropAll), "a\"b", Check::Status::Warn,
         "; a name here cannot be written in an nft rule", ""},
    };
    for (const auto& c : cases) {
        settings.firewall = c.ruleset;
        settings.name = c.name;
        const Check check = FirewallVerdict::Of(settings);
        EXPECT_EQ(c.status, check.status) << c.what;
        EXPECT_NE(std::string::npos, check.value.find(c.value)) << c.what << ": " << check.value;
        // Finding at position 0 tests for a prefix, and every string starts with "". The empty-fix
        // cases therefore rest on the next line, which requires the fix to be empty exactly when
        // none is expected.
        EXPECT_EQ(0u, check.fix.find(c.fix)) << c.what << ": " << check.fix;
        EXPECT_EQ(c.fix.empty(), check.fix.empty()) << c.what << ": " << check.fix;
        // A fix comes with its lasting form, and neither appears without the other.
        EXPECT_EQ(check.fix.empty(), check.lasting.empty()) << c.what;
    }
}

TEST(FirewallRules, FollowsLargeRulesetsAndManyUnknownMatchesToTheEnd)
{
    // A hundred thousand rules for other adapters: no recursion per rule. Written as text, as
    // nft prints them.
    std::string many = R"({"nftables": [{"chain": {"family": "inet", "table": "filter", "name": "input", )"
                       R"("type": "filter", "hook": "input", "policy": "drop"}})";
    // Each rule accepts only on an adapter named other<i>, never eth0, so the answer passes all
    // 100000 rules and meets the drop policy.
    for (int i = 0; i < 100000; ++i)
        many += R"(, {"rule": {"family": "inet", "table": "filter", "chain": "input", "expr": [{"match": {"op": "==", )"
                R"("left": {"meta": {"key": "iifname"}}, "right": "other)" +
                std::to_string(i) + R"("}}, {"accept": null}]}})";
    // Appending "]}" closes the rule array and the outer object. These rules carry no handle.
    EXPECT_EQ(Fate::Dropped, FirewallRules(Json::parse(many + "]}")).Judge(kAnswer).fate);

    // Each jump on an unknown match has the rest judged both ways: once each, not 2^40 times.
    Chain forks{"inet", "input", "input", "accept", {}};
    for (int i = 0; i < 40; ++i)
        forks.rules.push_back({Match(Payload("ip", "saddr"), "@set" + std::to_string(i)), Jump("jump", "count")});
    // count has only a counter, so after each jump it falls off its end and returns. Whatever the
    // sets match, the answer reaches policy accept, which is why Accepted is expected rather than
    // Unknown.
    const Chain count{"inet", "count", nullptr, "accept", {{Json{{"counter", nullptr}}}}};
    EXPECT_EQ(Fate::Accepted, FirewallRules(Ruleset({forks, count})).Judge(kAnswer).fate);

    // Deeper than can be followed: unknown, never a guess.
    Chain deep{"inet", "input", "input", "drop", {}};
    // Each of the 300 rules accepts on an unknown address set, ahead of policy drop. The answer
    // might be accepted by any of them or dropped by the policy, so Unknown is the only correct
    // result.
    for (int i = 0; i < 300; ++i)
        deep.rules.push_back({Match(Payload("ip", "saddr"), "@set" + std::to_string(i)), Verdict("accept")});
    EXPECT_EQ(Fate::Unknown, FirewallRules(Ruleset({deep})).Judge(kAnswer).fate);
}
