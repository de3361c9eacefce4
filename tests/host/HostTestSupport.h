#pragma once

#include "tests/host/BackgroundProgram.h"

#include "hostnet/HostInterfaces.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

class FrameHarness;

namespace HostTest {

// The program Aravis ships in Debian's aravis-tools: a GigE Vision camera in software.
constexpr const char* kFakeCameraProgram = "arv-fake-gv-camera-0.8";

// The full path of a program found on PATH (or in /usr/sbin, /sbin), or "" when absent.
std::string FindProgram(const std::string& name);

struct CommandResult {
    int exitCode = -1;
    std::string output;
};
// Runs a program (looked up with FindProgram) to its end, standard output and error together.
CommandResult Run(const std::vector<std::string>& argv, int timeoutMs = 10000);
// Runs a step of a test's set-up: true when it succeeded, else `problem` says what failed.
bool RunStep(const std::vector<std::string>& argv, std::string& problem);

// A simulated system in host mode: driver installed, no adapters or devices of its own,
// the machine's interfaces as adapters, discovery through `interfaces`.
nlohmann::ordered_json HostSystem(const std::vector<std::string>& interfaces, int timeoutMs = 300);

// The interface of this name now, or none.
const HostInterface* FindInterface(const std::vector<HostInterface>& interfaces, const std::string& name);

// The row of the main window's adapter list that shows the interface `name`; -1 when none.
long RowOf(FrameHarness& harness, const std::string& name);

// Whether a GigE Vision camera with `serial` answers a unicast discovery command sent to
// address:3956, retried until `timeoutMs` has passed.
bool AnswersDiscovery(const std::string& address, const std::string& serial, int timeoutMs);

// One of Aravis's fake cameras as a child process: `arv-fake-gv-camera-0.8 -i <interface>
// -s <serial>`, inside the network namespace `netns` when one is given. The constructor
// waits until the camera answers discovery at `address`; the destructor (or Stop) ends it.
// The child dies with the test process too.
class FakeCamera {
public:
    FakeCamera(std::string serial, std::string interface, std::string address, std::string netns = "");
    ~FakeCamera();
    FakeCamera(const FakeCamera&) = delete;
    FakeCamera& operator=(const FakeCamera&) = delete;

    bool running() const { return problem_.empty(); }
    // Why the camera is not running, with what it printed.
    const std::string& problem() const { return problem_; }
    const std::string& serial() const { return serial_; }
    void Stop();

private:
    std::string serial_;
    std::string problem_;
    std::unique_ptr<BackgroundProgram> program_;
};

// A network namespace of the test's own, "kestrine-test-<pid>", joined to the test's
// namespace by a veth pair "kth<pid>" (here) and "ktc<pid>" (there) on a /28 of the
// documentation network 203.0.113.0/24 that no route uses yet: its first address here, the
// second there. Namespaces left behind by an earlier run that died are removed first. The
// destructor removes the namespace (and so the pair) and ends what still runs inside it.
class CameraNamespace {
public:
    CameraNamespace();
    // With the addresses given with their prefixes ("192.0.2.1/24" here, "198.51.100.7/24"
    // there); `tag` tells apart the namespaces of one test: "kestrine-test-<pid>-<tag>",
    // "kth<pid><tag>", "ktc<pid><tag>".
    CameraNamespace(const std::string& hostAddress, const std::string& cameraAddress, const std::string& tag);
    ~CameraNamespace();
    CameraNamespace(const CameraNamespace&) = delete;
    CameraNamespace& operator=(const CameraNamespace&) = delete;

    // Empty when the namespace is ready; else why it could not be made.
    const std::string& problem() const { return problem_; }
    const std::string& name() const { return name_; }
    const std::string& hostInterface() const { return hostInterface_; }
    const std::string& cameraInterface() const { return cameraInterface_; }
    const std::string& hostAddress() const { return hostAddress_; }
    const std::string& cameraAddress() const { return cameraAddress_; }

    static void RemoveLeftovers();

private:
    static std::string Unavailable();
    void Create(const std::string& hostAddress, const std::string& cameraAddress, const std::string& tag);
    bool Step(const std::vector<std::string>& argv);
    void Remove();

    std::string name_;
    std::string hostInterface_;
    std::string cameraInterface_;
    std::string hostAddress_;
    std::string cameraAddress_;
    std::string problem_;
    bool created_ = false;
};

// The loopback tests' network: their own namespace where they can make one (as root), so
// that they may give lo the second address a second fake camera needs and nothing else on
// the machine can answer; otherwise the machine's own loopback.
class LoopbackNetwork {
public:
    // Called once by the test program's main, before any thread or window exists.
    static void Enter();
    static bool Private();
    // Why the tests run on the machine's own loopback.
    static const std::string& Reason();
};

}  // namespace HostTest
