/*
 * Sets up host tests from outside the process. It finds and runs programs, writes a system
 * description in host mode, probes a camera with a unicast discovery command, runs a fake camera
 * as a child, and builds network namespaces with the ip program. FakeCamera and CameraNamespace
 * report failure through problem_ instead of throwing, and their destructors undo what they
 * started. LoopbackNetwork::Enter writes the two file-level values that Private and Reason read
 * back. It changes the namespace of the calling thread and of every child started after it.
 */
#include "tests/host/HostTestSupport.h"

#include "tests/support/FrameHarness.h"
#include "gvcp/GvcpAck.h"
#include "hostnet/GvcpDiscovery.h"
#include "tests/support/Process.h"

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HostTest {

namespace {

using Clock = std::chrono::steady_clock;

bool IsExecutable(const std::string& path)
{
    struct stat st {};
    // stat rules out directories, which can also carry the execute bit, and access then checks
    // execute permission.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Set only by LoopbackNetwork::Enter, once the new namespace and its lo are ready.
bool privateLoopback = false;
std::string loopbackReason = "LoopbackNetwork::Enter was not called";

}  // namespace

std::string FindProgram(const std::string& name)
{
    // A name containing a slash is taken as a path and is not searched for.
    if (name.find('/') != std::string::npos)
        return IsExecutable(name) ? name : "";
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    // The sbin folders are always searched last, so ip is found even when PATH leaves them out;
    // empty PATH entries are skipped below.
    path += ":/usr/sbin:/sbin";
    std::stringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && IsExecutable(folder + "/" + name))
            return folder + "/" + name;
    }
    return "";
}

CommandResult Run(const std::vector<std::string>& argv, int timeoutMs)
{
    std::vector<std::string> resolved = argv;
    resolved[0] = FindProgram(argv[0]);
    if (resolved[0].empty())
        return {127, argv[0] + ": not found"};
    const ProcessResult result = Process::Run(resolved, {}, timeoutMs);
    // A timed-out run reports -1, which RunStep treats as a failure like any other nonzero code.
    return {result.timedOut ? -1 : result.exitCode, result.output};
}

bool RunStep(const std::vector<std::string>& argv, std::string& problem)
{
    const CommandResult result = Run(argv);
    if (result.exitCode == 0)
        return true;
    std::string command;
    for (const auto& part : argv)
        command += (command.empty() ? "" : " ") + part;
    // The message reads, for example, 'ip netns add x' failed (1): followed by what the program
    // printed.
    problem = "'" + command + "' failed (" + std::to_string(result.exitCode) + "): " + result.output;
    return false;
}

nlohmann::ordered_json HostSystem(const std::vector<std::string>& interfaces, int timeoutMs)
{
    return {
        {"driver", {{"installed", true}, {"infFiles", nlohmann::ordered_json::array()}}},
        {"adapters", nlohmann::ordered_json::array()},
        {"devices", nlohmann::ordered_json::array()},
        {"faults", nlohmann::ordered_json::object()},
        {"host", {{"adapters", true}, {"discovery", {{"interfaces", interfaces}, {"timeoutMs", timeoutMs}}}}},
    };
}

const HostInterface* FindInterface(const std::vector<HostInterface>& interfaces, const std::string& name)
{
    for (const auto& host : interfaces) {
        if (host.name == name)
            return &host;
    }
    return nullptr;
}

long RowOf(FrameHarness& harness, const std::string& name)
{
    for (long row = 0; row < harness.list().GetItemCount(); ++row) {
        const std::string shown = harness.Cell(row, 0);
        // A row shows either the bare name or the name followed by " (addresses)". Requiring the
        // space and the parenthesis keeps "eth0" from matching a row for "eth0.7 (...)".
        if (shown == name || shown.rfind(name + " (", 0) == 0)
            return row;
    }
    return -1;
}

bool AnswersDiscovery(const std::string& address, const std::string& serial, int timeoutMs)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(Gvcp::kPort);
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    bool answered = false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Each round sends a fresh command, waits up to 100 ms for one datagram and, if none came,
    // sleeps 20 ms. With no answer a round takes about 120 ms, so 8000 ms allows some 66 rounds.
    while (!answered && Clock::now() < deadline) {
        const uint16_t id = GvcpDiscovery::NextRequestId();
        const auto command = Gvcp::DiscoveryCommand(id);
        ::sendto(fd, command.data(), command.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) > 0) {
            uint8_t buffer[2048];
            const ssize_t size = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            // Parse gets this round's id together with the reply. A reply that is not accepted, or
            // that carries another serial, just leads to another round.
            const auto ack = size > 0 ? GvcpAck::Parse(buffer, static_cast<size_t>(size), id) : std::nullopt;
            answered = ack && ack->serial == serial;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ::close(fd);
    return answered;
}

FakeCamera::FakeCamera(std::string serial, std::string interface, std::string address, std::string netns)
    : serial_(std::move(serial))
{
    const std::string program = FindProgram(kFakeCameraProgram);
    const std::string ip = FindProgram("ip");
    if (program.empty()) {
        problem_ = std::string(kFakeCameraProgram) +
                   " is not installed (Debian package aravis-tools; tools/install-deps.sh)";
        return;
    }
    if (!netns.empty() && ip.empty()) {
        problem_ = "ip is not installed (Debian package iproute2)";
        return;
    }
    std::vector<std::string> argv;
    // Through ip netns exec the camera starts inside the namespace; the camera's own arguments
    // follow in either case.
    if (!netns.empty())
        argv = {ip, "netns", "exec", netns};
    for (const std::string& part : {program, std::string("-i"), interface, std::string("-s"), serial_})
        argv.push_back(part);
    // The camera dies with a test that dies: it would hold the port (or the namespace) for
    // the next run.
    program_ = std::make_unique<BackgroundProgram>(argv);
    if (program_->Pid() < 0) {
        problem_ = std::string("fork failed: ") + std::strerror(errno);
        return;
    }
    if (!AnswersDiscovery(address, serial_, 8000)) {
        // Wait(0) is used as a check that does not block. A result other than -1 is taken to mean
        // the child has already ended, and that chooses the wording of problem_.
        const bool exited = program_->Wait(0) != -1;
        problem_ = "the fake camera " + serial_ + " on " + interface + (netns.empty() ? "" : " in " + netns) +
                   (exited ? " exited" : " does not answer discovery at " + address) + "; it printed:\n" +
                   program_->Output();
        Stop();
    }
}

void FakeCamera::Stop()
{
    // Waits up to 3 s, and only when the signal was actually sent.
    if (program_ && program_->Signal(SIGTERM))
        program_->Wait(3000);
}

FakeCamera::~FakeCamera()
{
    Stop();
}

std::string CameraNamespace::Unavailable()
{
    if (::geteuid() != 0)
        return "making a network namespace needs root (this test runs as uid " + std::to_string(::geteuid()) + ")";
    if (FindProgram("ip").empty())
        return "ip is not installed (Debian package iproute2)";
    return "";
}

CameraNamespace::CameraNamespace()
{
    problem_ = Unavailable();
    if (!problem_.empty())
        return;
    RemoveLeftovers();
    // A /28 of the documentation network 203.0.113.0/24 that no route of this namespace
    // uses yet, so that tests running side by side get networks of their own.
    const std::string routes = Run({"ip", "-4", "route", "show", "table", "all"}).output;
    // The search starts from the pid so that concurrent tests usually differ. For example, pid
    // 4242 gives 4242 % 16 = 2, the block at .32/28, host .33 and camera .34. If .32/28 already
    // shows in the routes, block 3 at .48 is tried next. After 16 tries the last block is used
    // anyway.
    int block = static_cast<int>(::getpid() % 16);
    for (int tries = 0; tries < 16 && routes.find("203.0.113." + std::to_string(block * 16) + "/28") != std::string::npos;
         ++tries)
        block = (block + 1) % 16;
    const std::string prefix = "203.0.113.";
    Create(prefix + std::to_string(block * 16 + 1) + "/28", prefix + std::to_string(block * 16 + 2) + "/28", "");
}

CameraNamespace::CameraNamespace(const std::string& hostAddress, const std::string& cameraAddress,
                                 const std::string& tag)
{
    problem_ = Unavailable();
    if (!problem_.empty())
        return;
    RemoveLeftovers();
    Create(hostAddress, cameraAddress, tag);
}

void CameraNamespace::Create(const std::string& hostAddress, const std::string& cameraAddress, const std::string& tag)
{
    const std::string pid = std::to_string(::getpid());
    name_ = "kestrine-test-" + pid + (tag.empty() ? "" : "-" + tag);
    hostInterface_ = "kth" + pid + tag;
    cameraInterface_ = "ktc" + pid + tag;
    // The stored addresses drop everything from the slash on; the prefix length goes only into the
    // arguments passed to ip.
    hostAddress_ = hostAddress.substr(0, hostAddress.find('/'));
    cameraAddress_ = cameraAddress.substr(0, cameraAddress.find('/'));
    if (!Step({"ip", "netns", "add", name_}))
        return;
    // Set right after the namespace exists, so that Remove deletes it if a later step fails.
    created_ = true;
    // The && chain stops at the first failing step. RunStep leaves that step's message in
    // problem_, and Remove below takes down whatever was made.
    Step({"ip", "link", "add", hostInterface_, "type", "veth", "peer", "name", cameraInterface_, "netns", name_}) &&
        Step({"ip", "addr", "add", hostAddress, "broadcast", "+", "dev", hostInterface_}) &&
        Step({"ip", "link", "set", hostInterface_, "up"}) &&
        Step({"ip", "-n", name_, "addr", "add", cameraAddress, "broadcast", "+", "dev", cameraInterface_}) &&
        Step({"ip", "-n", name_, "link", "set", cameraInterface_, "up"}) &&
        Step({"ip", "-n", name_, "link", "set", "lo", "up"});
    if (!problem_.empty())
        Remove();
}

bool CameraNamespace::Step(const std::vector<std::string>& argv)
{
    return RunStep(argv, problem_);
}

void CameraNamespace::Remove()
{
    if (!created_)
        return;
    // What still runs inside keeps the namespace alive: end it first.
    std::stringstream pids(Run({"ip", "netns", "pids", name_}).output);
    // Every pid still inside gets SIGKILL, since a remaining process keeps the namespace alive.
    for (std::string pid; pids >> pid;)
        ::kill(static_cast<pid_t>(std::atoi(pid.c_str())), SIGKILL);
    Run({"ip", "netns", "del", name_});
    Run({"ip", "link", "del", hostInterface_});  // gone with its peer already, unless something went wrong
    created_ = false;
}

CameraNamespace::~CameraNamespace()
{
    Remove();
}

void CameraNamespace::RemoveLeftovers()
{
    std::stringstream list(Run({"ip", "netns", "list"}).output);
    for (std::string line; std::getline(list, line);) {
        const std::string prefix = "kestrine-test-";
        if (line.rfind(prefix, 0) != 0)
            continue;
        // ip may print more after the name, so only the part before the first space is kept.
        const std::string name = line.substr(0, line.find(' '));
        // atoi reads the digits after the prefix and stops at a '-', so a tagged name also yields
        // its owner's pid.
        const pid_t owner = static_cast<pid_t>(std::atoi(name.c_str() + prefix.size()));
        // Signal 0 only tests whether the process exists. Success, or any error other than ESRCH
        // (such as EPERM), means a process with that pid is alive, so its namespace is kept.
        if (owner > 0 && (::kill(owner, 0) == 0 || errno != ESRCH))
            continue;  // its test is still running
        std::stringstream pids(Run({"ip", "netns", "pids", name}).output);
        for (std::string pid; pids >> pid;)
            ::kill(static_cast<pid_t>(std::atoi(pid.c_str())), SIGKILL);
        Run({"ip", "netns", "del", name});
    }
}

void LoopbackNetwork::Enter()
{
    if (::geteuid() != 0) {
        loopbackReason = "not root, so no network namespace of their own";
        return;
    }
    if (FindProgram("ip").empty()) {
        loopbackReason = "ip is not installed (Debian package iproute2)";
        return;
    }
    // The current namespace is kept open so that a failed set-up can return to it with setns.
    const int original = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (original < 0 || ::unshare(CLONE_NEWNET) != 0) {
        loopbackReason = std::string("cannot make a network namespace: ") + std::strerror(errno);
        if (original >= 0)
            ::close(original);
        return;
    }
    // From here on every child (ip, the fake cameras) starts in the new namespace too.
    const CommandResult up = Run({"ip", "link", "set", "lo", "up"});
    // Both commands run even when the first fails, and their outputs are joined into the reason.
    const CommandResult second = Run({"ip", "addr", "add", "127.0.0.2/8", "dev", "lo"});
    if (up.exitCode != 0 || second.exitCode != 0) {
        loopbackReason = "cannot set up lo in a network namespace: " + up.output + second.output;
        ::setns(original, CLONE_NEWNET);
        ::close(original);
        return;
    }
    ::close(original);
    privateLoopback = true;
    loopbackReason.clear();
}

bool LoopbackNetwork::Private()
{
    return privateLoopback;
}

const std::string& LoopbackNetwork::Reason()
{
    return loopbackReason;
}

}  // namespace HostTest
