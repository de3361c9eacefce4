/*
 * Sets up and tears down a camera behind a lossy link. The constructor starts a sleeping process
 * in a new network namespace, builds the veth pair into it and installs the dropping nftables rule
 * there; every command inside goes through nsenter on that process's pid. Start then runs the fake
 * camera the same way and waits for discovery, Stop ends it, and Dropped reads the rule's counter.
 * Setup failures are reported through problem_.
 */
#include "tests/xdpfilter/LossyCamera.h"

#include "tests/host/HostTestSupport.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace {

constexpr const char* kCameraInterface = "kfc0";

// The pid of the holder's process once it has entered its own namespace.
std::string WaitForNamespace(pid_t self, const std::string& pid)
{
    // Compares the process's network namespace link with this process's, trying 200 times 10 ms
    // apart (about two seconds). An empty readlink means the process is not there yet. Returns an
    // empty string on timeout.
    const std::string mine = HostTest::Run({"readlink", "/proc/" + std::to_string(self) + "/ns/net"}).output;
    for (int tries = 0; tries < 200; ++tries) {
        const std::string theirs = HostTest::Run({"readlink", "/proc/" + pid + "/ns/net"}).output;
        if (!theirs.empty() && theirs != mine)
            return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

}  // namespace

LossyCamera::LossyCamera(int mtu, int perMille)
{
    // Each tool is looked up first, so a missing one becomes a reason to skip rather than a
    // failing step.
    for (const char* program : {"unshare", "nsenter", "nft", HostTest::kFakeCameraProgram}) {
        if (HostTest::FindProgram(program).empty()) {
            problem_ = std::string(program) + " is not installed (tools/install-deps.sh)";
            return;
        }
    }
    // "unshare -n sleep" runs sleep in the same process, inside the new namespace.
    holder_ = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{HostTest::FindProgram("unshare"), "-n", HostTest::FindProgram("sleep"), "3600"});
    // The pid only counts once unshare has moved into its new namespace; before that, nsenter on
    // it would join the test's own namespace.
    holderPid_ = WaitForNamespace(::getpid(), std::to_string(holder_->Pid()));
    if (holderPid_.empty()) {
        problem_ = "the camera's namespace did not come up: " + holder_->Output();
        return;
    }
    // Drops a random perMille of every thousand outgoing UDP packets whose source port is not
    // 3956; perMille 20 drops about 2 percent. Its counter is what Dropped reads.
    const std::string rule = "add table inet loss\n"
                             "add chain inet loss out { type filter hook output priority 0; }\n"
                             "add rule inet loss out udp sport != 3956 numgen random mod 1000 < " +
                             std::to_string(perMille) + " counter drop\n";
    const std::string mtuText = std::to_string(mtu);
    // Each step runs only if the one before it succeeded, so the first failure stops setup. The
    // peer end is created straight into the holder's namespace by pid, and the host end is
    // addressed and raised before the inside steps run.
    Step({"ip", "link", "add", kHostInterface, "mtu", mtuText, "type", "veth", "peer", "name", kCameraInterface, "mtu",
          mtuText, "netns", holderPid_},
         false) &&
        Step({"ip", "addr", "add", "192.0.2.1/24", "dev", kHostInterface}, false) &&
        Step({"ip", "link", "set", kHostInterface, "up"}, false) &&
        Step({"ip", "addr", "add", std::string(kAddress) + "/24", "dev", kCameraInterface}, true) &&
        Step({"ip", "link", "set", kCameraInterface, "up"}, true) && Step({"ip", "link", "set", "lo", "up"}, true) &&
        Step({"sh", "-c", "printf '" + rule + "' | nft -f -"}, true);
}

LossyCamera::~LossyCamera()
{
    // The camera is stopped while its namespace still exists. The holder then ends and takes the
    // namespace with it, and the host end is deleted last without checking the result.
    Stop();
    holder_.reset();  // the namespace and the camera's end of the pair go with it
    HostTest::Run({"ip", "link", "del", kHostInterface});
}

std::vector<std::string> LossyCamera::Inside(std::vector<std::string> argv) const
{
    // Runs argv in the holder's network namespace, so holderPid_ must already be set.
    argv.insert(argv.begin(), {"nsenter", "-t", holderPid_, "-n"});
    return argv;
}

bool LossyCamera::Step(std::vector<std::string> argv, bool inside)
{
    // RunStep is given problem_ to hold the reason when a step fails.
    return HostTest::RunStep(inside ? Inside(argv) : argv, problem_);
}

bool LossyCamera::Start()
{
    std::vector<std::string> argv = Inside({HostTest::FindProgram(HostTest::kFakeCameraProgram), "-i",
                                            kCameraInterface, "-s", "KFLOSS01"});
    // Inside puts the bare name nsenter first; this swaps in its full path.
    argv[0] = HostTest::FindProgram("nsenter");
    camera_ = std::make_unique<BackgroundProgram>(argv);
    // Waits, with 8000 passed as the limit, for the camera's serial to answer at its address. On
    // failure camera_ is kept, and Stop or the destructor ends it.
    if (!HostTest::AnswersDiscovery(kAddress, "KFLOSS01", 8000)) {
        problem_ = "the fake camera does not answer: " + camera_->Output();
        return false;
    }
    return true;
}

void LossyCamera::Stop()
{
    // Does nothing when the camera was never started or has already stopped.
    if (camera_) {
        camera_->Signal(SIGTERM);
        camera_->Wait(3000);
        camera_.reset();
    }
}

int64_t LossyCamera::Dropped() const
{
    // Reads nft's JSON listing of the loss table; the first counter found in a rule is the drop
    // count of its one rule. Output that is not a JSON object, or a table with no counter, gives
    // -1.
    std::vector<std::string> argv = Inside({"nft", "-j", "list", "table", "inet", "loss"});
    const auto listing = nlohmann::json::parse(HostTest::Run(argv).output, nullptr, false);
    if (!listing.is_object())
        return -1;
    for (const auto& item : listing["nftables"]) {
        if (!item.contains("rule"))
            continue;
        for (const auto& expression : item["rule"]["expr"]) {
            if (expression.contains("counter"))
                return expression["counter"]["packets"].get<int64_t>();
        }
    }
    return -1;
}
