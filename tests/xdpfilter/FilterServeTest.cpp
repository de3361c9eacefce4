// kestrine-filter serve, as the filter's service runs it: it restores the filter after a
// restart (pins lost with the BPF file system), attaches it to an adapter that comes
// back, and publishes the counters for users, who read them without privileges.
#include "tests/host/BackgroundProgram.h"
#include "tests/xdpfilter/FilterNamespace.h"

#include "tests/host/HostTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <csignal>
#include <thread>

#include <sys/mount.h>
#include <unistd.h>

namespace {

const std::string kFilterProgram = FilterNamespace::Program();
constexpr auto Filter = &FilterNamespace::Filter;

// As the user "nobody", with the tests' environment.
HostTest::CommandResult FilterAsNobody(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", kFilterProgram});
    return HostTest::Run(arguments, 30000);
}

bool Attached(const std::string& interfaceName)
{
    return HostTest::Run({"ip", "-d", "link", "show", "dev", interfaceName}).output.find("name kestrine_xdp") !=
           std::string::npos;
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

nlohmann::json Adapter(const HostTest::CommandResult& status, const std::string& name)
{
    const auto document = nlohmann::json::parse(status.output, nullptr, false);
    if (document.is_object() && document["adapters"].is_array()) {
        for (const auto& adapter : document["adapters"]) {
            if (adapter["interface"] == name)
                return adapter;
        }
    }
    return nullptr;
}

// A veth pair, `name` and its peer `name` with "p" appended.
bool AddPair(const std::string& name, std::string& problem)
{
    return HostTest::RunStep({"ip", "link", "add", name, "type", "veth", "peer", "name", name + "p"}, problem);
}

// What a restart does to the filter: the BPF file system, and every pin on it, is gone.
void LosePins()
{
    const std::string bpf = FilterNamespace::Scratch() + "/bpf";
    ASSERT_EQ(0, ::umount2(bpf.c_str(), MNT_DETACH));
    ASSERT_EQ(0, ::mount("bpf", bpf.c_str(), "bpf", 0, "mode=0700"));
}

}  // namespace

TEST(FilterServe, RestoresAfterARestartReattachesAReturningAdapterAndPublishesForUsers)
{
    if (!FilterNamespace::Problem().empty())
        GTEST_SKIP() << FilterNamespace::Problem();
    if (HostTest::FindProgram("setpriv").empty())
        GTEST_SKIP() << "setpriv is not installed (Debian package util-linux)";
    for (const char* name : {"ksa0", "ksc0"}) {
        std::string problem;
        ASSERT_TRUE(AddPair(name, problem)) << problem;
    }
    ASSERT_EQ(0, Filter({"install"}).exitCode);
    ASSERT_EQ(0, Filter({"enable", "ksa0"}).exitCode);
    ASSERT_EQ(0, Filter({"enable", "ksc0"}).exitCode);
    LosePins();
    ASSERT_TRUE(WaitFor([] { return !Attached("ksa0"); })) << "the links go with their pins";
    ASSERT_NE(std::string::npos, Filter({"status"}).output.find("capture filter: not installed"));
    // Without a service, a user learns that nothing publishes.
    const auto unpublished = FilterAsNobody({"status"});
    EXPECT_EQ(1, unpublished.exitCode) << unpublished.output;
    EXPECT_NE(std::string::npos, unpublished.output.find("the capture filter's service publishes no counters"));

    BackgroundProgram serve({kFilterProgram, "serve"});
    EXPECT_TRUE(WaitFor([] { return Attached("ksa0") && Attached("ksc0"); })) << serve.Output();
    EXPECT_TRUE(WaitFor([] { return Adapter(FilterAsNobody({"status", "--json"}), "ksa0")["attached"] == true; }))
        << FilterAsNobody({"status", "--json"}).output;
    const auto asNobody = FilterAsNobody({"status", "--json", "ksa0"});
    EXPECT_EQ(0, asNobody.exitCode) << asNobody.output;
    EXPECT_EQ("kestrine_xdp", Adapter(asNobody, "ksa0")["programName"]);

    // An adapter that goes and comes back gets the filter again.
    HostTest::Run({"ip", "link", "del", "ksc0"});
    std::string problem;
    ASSERT_TRUE(AddPair("ksc0", problem)) << problem;
    EXPECT_TRUE(WaitFor([] { return Attached("ksc0"); })) << serve.Output();

    // A user sees the kernel's word on what is attached even when the file is behind it.
    ASSERT_TRUE(serve.Signal(SIGSTOP));
    ASSERT_EQ(0, Filter({"disable", "ksa0"}).exitCode);
    const auto behind = Adapter(FilterAsNobody({"status", "--json", "ksa0"}), "ksa0");
    EXPECT_EQ(false, behind["attached"]) << behind.dump();
    EXPECT_EQ(0, behind["programId"]) << behind.dump();
    ASSERT_TRUE(serve.Signal(SIGCONT));

    ASSERT_TRUE(serve.Signal(SIGTERM));
    EXPECT_EQ(0, serve.Wait(5000)) << serve.Output();
    EXPECT_NE(0, ::access(FilterNamespace::PublishFile().c_str(), F_OK)) << "the file goes with the service";
    EXPECT_FALSE(Attached("ksa0")) << "disabled, so not restored";
    EXPECT_TRUE(Attached("ksc0")) << "the service's end leaves the filter attached";

    Filter({"remove"});
    HostTest::Run({"ip", "link", "del", "ksa0"});
    HostTest::Run({"ip", "link", "del", "ksc0"});
    ::unlink(FilterNamespace::StateFile().c_str());
}
