#pragma once

#include <string>
#include <vector>

// A veth pair of the test's own for the network checks: "kcj<pid>" at MTU 9000 with
// rp_filter 0 and "kcs<pid>" at MTU 1500 with rp_filter 1 (strict), both up, and
// net.ipv4.conf.all.rp_filter 0, each end with an IPv4 address of its own network
// (198.51.100.1/30, 198.51.100.5/30), so that both can carry cameras. It is made in the
// network namespace "kestrine-check-<pid>", made for it (with lo up), or with an empty
// namespace name in the one the test process is in already (one of its own). Nothing is
// sent. The destructor removes the namespace, or the pair.
class VethPair {
public:
    explicit VethPair(bool ownNamespace);
    ~VethPair();
    VethPair(const VethPair&) = delete;
    VethPair& operator=(const VethPair&) = delete;

    // Empty when the pair is ready; else why it could not be made.
    const std::string& problem() const { return problem_; }
    const std::string& netns() const { return netns_; }
    const std::string& jumbo() const { return jumbo_; }
    const std::string& standard() const { return standard_; }

private:
    bool Ip(std::vector<std::string> argv);
    bool Sysctl(const std::string& interfaceName, const std::string& value);
    void Remove();

    std::string netns_;
    std::string jumbo_;
    std::string standard_;
    std::string problem_;
    bool namespaceMade_ = false;
    bool pairMade_ = false;
};
