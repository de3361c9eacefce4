/*
 * Builds a veth pair for the network checks, optionally inside a network namespace of its own, by
 * running the ip tool and shell writes as child processes, and removes it again. The constructor
 * goes through its steps in order and stops at the first one that fails, leaving the reason in
 * problem_. Once the namespace name is set, Ip adds "-n <namespace>" to each later link and
 * address command so that they act inside the namespace. Remove is called both by a failed
 * constructor and by the destructor, and the two made-flags keep it from deleting anything twice.
 */
#include "tests/netcheck/VethPair.h"

#include "tests/host/HostTestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>

#include <unistd.h>

using HostTest::Run;

namespace {

const std::string kNamespacePrefix = "kestrine-check-";

// Namespaces of earlier runs that died before their destructor ran.
void RemoveLeftovers()
{
    // Each listed entry starts with the namespace name. Only the text before the first space is
    // kept, and a line without a space is taken whole.
    std::stringstream list(Run({"ip", "netns", "list"}).output);
    for (std::string line; std::getline(list, line);) {
        const std::string name = line.substr(0, line.find(' '));
        if (name.rfind(kNamespacePrefix, 0) != 0)
            continue;
        // The suffix is parsed as the owner's pid, so "kestrine-check-4242" gives 4242. A suffix
        // that is not a number gives 0, and the next check skips it.
        const pid_t owner = static_cast<pid_t>(std::atoi(name.c_str() + kNamespacePrefix.size()));
        // Signal 0 sends nothing and only tests whether the process exists. A name is deleted only
        // when kill fails with ESRCH. EPERM means the process exists under another user, so that
        // namespace is kept.
        if (owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;  // its test is still running, or the name is none of ours
        Run({"ip", "netns", "del", name});
    }
}

}  // namespace

VethPair::VethPair(bool ownNamespace)
{
    if (::geteuid() != 0) {
        problem_ = "making a veth pair needs root (this test runs as uid " + std::to_string(::geteuid()) + ")";
        return;
    }
    if (HostTest::FindProgram("ip").empty()) {
        problem_ = "ip is not installed (Debian package iproute2)";
        return;
    }
    const std::string pid = std::to_string(::getpid());
    // Names carry the pid so that parallel test processes do not collide. The short prefixes keep
    // them within Linux's 15-character limit for interface names.
    jumbo_ = "kcj" + pid;
    standard_ = "kcs" + pid;
    if (ownNamespace) {
        RemoveLeftovers();
        netns_ = kNamespacePrefix + pid;
        if (!Ip({"netns", "add", netns_}))
            return;
        // This is set only after "netns add" succeeds, so Remove never deletes a namespace that
        // was not made.
        namespaceMade_ = true;
    }
    pairMade_ = Ip({"link", "add", jumbo_, "mtu", "9000", "type", "veth", "peer", "name", standard_, "mtu", "1500"});
    // The kernel applies the larger of conf/all and the interface's own rp_filter. "all" must
    // therefore be 0 for the jumbo end's 0 to take effect.
    if (pairMade_ && Ip({"link", "set", jumbo_, "up"}) && Ip({"link", "set", standard_, "up"}) &&
        Ip({"address", "add", "198.51.100.1/30", "dev", jumbo_}) &&
        Ip({"address", "add", "198.51.100.5/30", "dev", standard_}) && Ip({"link", "set", "lo", "up"}) &&
        Sysctl("all", "0") && Sysctl(jumbo_, "0"))
        Sysctl(standard_, "1");
    // A pair that was made but failed a later step is removed too, so a failed object leaves
    // nothing behind.
    if (!problem_.empty())
        Remove();
}

VethPair::~VethPair()
{
    Remove();
}

bool VethPair::Ip(std::vector<std::string> argv)
{
    // The netns subcommands (add, del, exec) name the namespace themselves and must not get the -n
    // prefix.
    if (!netns_.empty() && argv[0] != "netns")
        argv.insert(argv.begin(), {"-n", netns_});
    argv.insert(argv.begin(), "ip");
    return HostTest::RunStep(argv, problem_);
}

bool VethPair::Sysctl(const std::string& interfaceName, const std::string& value)
{
    // Inside the namespace, /proc/sys/net is the namespace's own.
    const std::string write = "echo " + value + " > /proc/sys/net/ipv4/conf/" + interfaceName + "/rp_filter";
    // A shell is needed because the write is a redirection. Under "ip netns exec" it reaches the
    // namespace's own /proc/sys/net.
    std::vector<std::string> argv{"sh", "-c", write};
    if (!netns_.empty())
        argv.insert(argv.begin(), {"ip", "netns", "exec", netns_});
    const HostTest::CommandResult result = Run(argv);
    if (result.exitCode != 0)
        problem_ = "cannot set rp_filter of " + interfaceName + ": " + result.output;
    return result.exitCode == 0;
}

void VethPair::Remove()
{
    // When a namespace is used, deleting the namespace removes the pair inside it, so the link is
    // deleted only in the process's own namespace.
    if (pairMade_ && netns_.empty())
        Run({"ip", "link", "del", jumbo_});  // takes its peer along
    if (namespaceMade_)
        Run({"ip", "netns", "del", netns_});
    // Both flags are cleared so that the destructor's call after a failed constructor does
    // nothing.
    pairMade_ = namespaceMade_ = false;
}
