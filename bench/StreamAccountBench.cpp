// stream_account_bench: what the loss account of kestrine-check --streams costs beyond
// reading the counters it is made of, at 64 camera streams on 8 adapters. Both sides run in
// this process, in a network namespace of its own (as root) with 8 veth pairs and a UDP
// socket bound to each stream's port; the filter's counters are made up (64 streams), since
// they come from the filter's maps through an injected source either way.
//
//   report:  kestrine-check --streams IF... as the command runs it (read, account, table)
//   alone:   the same reads without the account: each adapter's three sysfs statistics and
//            its driver statistics (the ethtool names and values), /proc/net/udp, udp6,
//            packet and snmp, rmem_max, and the filter's counters
//
// Prints one line on standard output: the median of the rounds' ratios, report / alone.
#include "bench/Measure.h"
#include "cli/StreamsCommand.h"
#include "lossaccount/AdapterDropReader.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kAdapters = 8;
constexpr int kStreamsPerAdapter = 8;
constexpr int kRounds = 31;
constexpr int kRepeats = 20;  // operations per timing, for a figure well above the clock's grain
constexpr uint16_t kFirstPort = 50000;

const char* const kLine = "stream account, kestrine-check --streams / reading the same counters alone";

std::string Adapter(int index)
{
    return "kbs" + std::to_string(index);
}

// A namespace of its own with the veth pairs up; empty when ready, else why not.
std::string MakeNetwork()
{
    if (::geteuid() != 0)
        return "needs root for veth pairs in a network namespace of its own";
    // A sysfs of the new network namespace over /sys, as `ip netns exec` mounts one, so
    // that the veths' statistics are there to read.
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::umount2("/sys", MNT_DETACH) != 0 || ::mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0)
        return "cannot make network and mount namespaces";
    std::string commands = "ip link set lo up";
    for (int i = 0; i < kAdapters; ++i)
        commands += " && ip link add " + Adapter(i) + " type veth peer name kbp" + std::to_string(i) +
                    " && ip link set " + Adapter(i) + " up && ip link set kbp" + std::to_string(i) + " up";
    return std::system(commands.c_str()) == 0 ? "" : "cannot make veth pairs (ip, iproute2)";
}

std::vector<int> BindStreamPorts()
{
    std::vector<int> sockets;
    for (int i = 0; i < kAdapters * kStreamsPerAdapter; ++i) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(kFirstPort + i));
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        sockets.push_back(fd);
    }
    return sockets;
}

FilterSnapshot MadeUpCounters()
{
    FilterSnapshot snapshot{true, {}};
    for (int a = 0; a < kAdapters; ++a) {
        AdapterFilter adapter{Adapter(a), true, static_cast<uint32_t>(100 + a), "kestrine_xdp", {}};
        for (int s = 0; s < kStreamsPerAdapter; ++s) {
            StreamCounters stream;
            stream.camera = 0xC6336400u + static_cast<uint32_t>(a * kStreamsPerAdapter + s + 1);  // 198.51.100.x
            stream.port = static_cast<uint16_t>(kFirstPort + a * kStreamsPerAdapter + s);
            stream.packets = 1'000'000;
            stream.blocksEnded = 1000;
            adapter.streams.push_back(stream);
        }
        snapshot.adapters.push_back(adapter);
    }
    return snapshot;
}

// The file's bytes, read with plain system calls: the least any reader does.
size_t ReadFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::string text;
    char buffer[16384];
    for (ssize_t size; (size = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(size));
    ::close(fd);
    return text.size();
}

size_t ReadAlone(const std::vector<std::string>& names, const FilterSource& filter)
{
    size_t bytes = 0;
    for (const std::string& name : names) {
        for (const char* counter : {"rx_dropped", "rx_missed_errors", "rx_fifo_errors"})
            bytes += ReadFile("/sys/class/net/" + name + "/statistics/" + counter);
        bytes += AdapterDropReader::DriverStatistics(name).size();
    }
    for (const char* path : {"/proc/net/udp", "/proc/net/udp6", "/proc/net/packet", "/proc/net/snmp",
                             "/proc/sys/net/core/rmem_max"})
        bytes += ReadFile(path);
    std::string problem;
    return bytes + (filter(problem) ? 1 : 0);
}

}  // namespace

int main()
{
    if (const std::string problem = MakeNetwork(); !problem.empty()) {
        std::printf("%s: not measured (%s)\n", kLine, problem.c_str());
        return 0;
    }
    const std::vector<int> sockets = BindStreamPorts();
    const FilterSnapshot counters = MadeUpCounters();
    const FilterSource filter = [&counters](std::string&) -> std::optional<FilterSnapshot> { return counters; };
    std::vector<std::string> arguments{"--streams"};
    std::vector<std::string> names;
    for (int i = 0; i < kAdapters; ++i)
        names.push_back(Adapter(i));
    arguments.insert(arguments.end(), names.begin(), names.end());

    size_t shown = 0;
    const Measure::Medians m = Measure::Interleaved(
        kRounds,
        [&] {
            return Measure::Seconds([&] {
                for (int i = 0; i < kRepeats; ++i) {
                    std::ostringstream out;
                    std::ostringstream err;
                    StreamsCommand::Run(arguments, out, err, filter);
                    shown = out.str().size();
                }
            });
        },
        [&] {
            return Measure::Seconds([&] {
                for (int i = 0; i < kRepeats; ++i)
                    ReadAlone(names, filter);
            });
        });
    std::fprintf(stderr, "stream account bench: a report of %zu bytes\n", shown);
    if (ReadAlone(names, filter) == 0) {
        std::printf("%s: not measured (the veths' statistics could not be read)\n", kLine);
        return 0;
    }
    std::printf("%s: %.2f (medians %.0f us / %.0f us a report, %d streams on %d veth adapters in a namespace of its "
                "own, made-up filter counters, %d rounds; target <= 1.5)\n",
                kLine, m.ratio, m.first / kRepeats * 1e6, m.second / kRepeats * 1e6, kAdapters * kStreamsPerAdapter,
                kAdapters, kRounds);
    for (int fd : sockets)
        ::close(fd);
    return 0;
}
