// kestrine-filter run as a user runs it, by its exit status and what it says, on a veth
// pair inside the tests' own namespaces (FilterNamespace), with pins of their own.
#include "tests/xdpfilter/FilterNamespace.h"
#include "tests/xdpfilter/PassProgram.h"
#include "xdpfilter/FilterPins.h"

#include "tests/host/HostTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kFilterProgram = FilterNamespace::Program();
// Runs the built kestrine-filter with the given arguments and a half-minute limit, returning its
// exit status and output.
constexpr auto Filter = &FilterNamespace::Filter;

std::string Ip(const std::vector<std::string>& arguments)
{
    // Only the output is returned. The exit status of ip is not checked.
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return HostTest::Run(argv).output;
}

std::string XdpOf(const std::string& interfaceName)
{
    // The detailed link listing names any attached XDP program, which the steps search for by
    // name.
    return Ip({"-d", "link", "show", "dev", interfaceName});
}

std::string EgressOf(const std::string& interfaceName)
{
    // Lists the tc filters on the interface's egress hook, where enable is expected to place
    // kestrine_tc.
    return HostTest::Run({"tc", "filter", "show", "dev", interfaceName, "egress"}).output;
}

const nlohmann::json& AdapterOf(const nlohmann::json& status, const std::string& name)
{
    // Returns the first adapter whose interface matches. Otherwise it throws with the whole
    // status, failing the test with the JSON that was searched.
    for (const auto& adapter : status["adapters"]) {
        if (adapter["interface"] == name)
            return adapter;
    }
    throw std::runtime_error("no adapter " + name + " in " + status.dump());
}

bool Exists(const std::string& path)
{
    // Checks existence only, whatever the file's permissions.
    return ::access(path.c_str(), F_OK) == 0;
}

// Folders to install from, beside the build's own package folder: each with one fault.
class Folders {
public:
    // Every folder lies under one root named with this process id, beside the build's bin folder,
    // so the destructor can remove them all at once.
    Folders() : root_(std::string(KESTRINE_BIN_DIR) + "/../xdpfilter-test-folders-" + std::to_string(::getpid()))
    {
        // Folders other than empty and garbage hold the real object, so install can fail only on
        // the fault the folder was made with.
        const std::string object = PackageFolder() + "/kestrine-filter.bpf.o";
        // World-writable, which install must refuse as writable by users other than root.
        Make("open", 0777, object);
        // Owned by uid 65534 instead of root; install names that uid in its refusal.
        Make("foreign-owner", 0755, object);
        ::chown(Path("foreign-owner").c_str(), 65534, 65534);
        // No object at all, so install fails opening kestrine-filter.bpf.o.
        Make("empty", 0755, "");
        // Gets a file of the object's name holding only text, which install must reject without
        // creating the pin root.
        Make("garbage", 0755, "");
        HostTest::Run({"sh", "-c", "echo no filter > " + Path("garbage") + "/kestrine-filter.bpf.o"});
    }
    ~Folders() { HostTest::Run({"rm", "-rf", root_}); }

    static std::string PackageFolder() { return std::string(KESTRINE_BIN_DIR) + "/../lib/kestrine/filter"; }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }

private:
    void Make(const std::string& name, mode_t mode, const std::string& object)
    {
        // chmod after mkdir sets the mode exactly, whatever the umask would have left.
        HostTest::Run({"mkdir", "-p", Path(name)});
        ::chmod(Path(name).c_str(), mode);
        // An empty object path copies nothing.
        if (!object.empty())
            HostTest::Run({"cp", object, Path(name) + "/"});
    }

    std::string root_;
};

class FilterCommandTest : public ::testing::Test {
protected:
    // Skips when the namespace could not be entered. Otherwise it makes a fresh veth pair
    // kfa0/kfb0 with both ends up. The first failing step stops the rest and fails with its
    // output.
    void SetUp() override
    {
        if (!FilterNamespace::Problem().empty())
            GTEST_SKIP() << FilterNamespace::Problem();
        std::string problem;
        if (!HostTest::RunStep({"ip", "link", "add", "kfa0", "type", "veth", "peer", "name", "kfb0"}, problem) ||
            !HostTest::RunStep({"ip", "link", "set", "kfa0", "up"}, problem) ||
            !HostTest::RunStep({"ip", "link", "set", "kfb0", "up"}, problem))
            FAIL() << problem;
    }

    // Nothing was set up when the namespace is missing. Deleting kfa0 removes its peer kfb0 too.
    // Removing the state file keeps this test's enabled adapters out of the next test.
    void TearDown() override
    {
        if (!FilterNamespace::Problem().empty())
            return;
        Filter({"remove"});
        Ip({"link", "del", "kfa0"});
        ::unlink(FilterNamespace::StateFile().c_str());
    }
};

}  // namespace

// Needs no veth pair. Each case checks the exit status and that the output contains the given
// text, and every status-2 answer must also print the usage.
TEST(FilterCommandUsage, RefusesWrongUsageWithStatus2AndAnswersHelpAndVersion)
{
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {{}, 2, "no command given"},
        {{"frobnicate"}, 2, "unknown command: frobnicate"},
        {{"enable"}, 2, "enable takes one interface name"},
        {{"enable", "eth0", "eth1"}, 2, "enable takes one interface name"},
        {{"disable", "a/b"}, 2, "not a valid interface name: 'a/b'"},
        {{"enable", "sixteen-chars-xx"}, 2, "not a valid interface name"},
        {{"enable", ".."}, 2, "not a valid interface name"},
        {{"enable", "eth 0"}, 2, "not a valid interface name"},
        {{"status", "--yaml"}, 2, "unknown option for status: --yaml"},
        {{"status", "eth0:1"}, 2, "not a valid interface name"},
        {{"install", "a", "b"}, 2, "install takes one folder at most"},
        {{"install", "--force"}, 2, "install takes one folder at most"},
        {{"remove", "now"}, 2, "remove takes no arguments"},
        {{"serve", "--once"}, 2, "serve takes no arguments"},
        {{"--version", "extra"}, 2, "unknown command: --version"},
        {{"--version"}, 0, "kestrine-filter "},
        {{"--help"}, 0, "usage: kestrine-filter install [FOLDER]"},
    };
    for (const auto& c : cases) {
        const auto result = Filter(c.arguments);
        SCOPED_TRACE(result.output);
        EXPECT_EQ(c.status, result.exitCode);
        EXPECT_NE(std::string::npos, result.output.find(c.says));
        if (c.status == 2) {
            EXPECT_NE(std::string::npos, result.output.find("usage: kestrine-filter")) << "the usage follows";
        }
    }
}

// The steps share one kernel state, and each relies on the ones before. Enabling before install
// fails, and faulty folders fail and leave no pin root. Install, enable, refusals, status, disable
// and remove are then checked against what ip and tc report.
TEST_F(FilterCommandTest, InstallsEnablesRefusesDisablesAndRemovesAsTheKernelShows)
{
    std::string problem;
    // Puts a foreign program on kfb0, so enable must refuse that interface and remove must leave
    // the program attached.
    ASSERT_TRUE(PassProgram::AttachTo("kfb0", "foreign_xdp", problem)) << problem;
    const Folders folders;
    // Pin paths under the namespace's pin root, used to see that install pinned the XDP program.
    const FilterPins pins(FilterNamespace::PinRoot());
    const struct Step {
        std::vector<std::string> arguments;
        int status;
        std::string says;
        // Extra checks run after the status and output match, or null where there are none.
        std::function<void()> then;
    } steps[] = {
        {{"enable", "kfa0"}, 1, "the capture filter is not installed", nullptr},
        {{"install", "/nonexistent-kestrine-folder"}, 1, "there is no folder /nonexistent-kestrine-folder", nullptr},
        {{"install", folders.Path("open")}, 1, "may be written by users other than root", nullptr},
        {{"install", folders.Path("foreign-owner")}, 1, "does not belong to root (owner uid 65534)", nullptr},
        {{"install", folders.Path("empty")}, 1, "/empty/kestrine-filter.bpf.o: No such file or directory", nullptr},
        {{"install", folders.Path("garbage")}, 1, "is not the capture filter's object",
         [&] { EXPECT_FALSE(Exists(FilterNamespace::PinRoot())); }},
        {{"install"}, 0, "the capture filter is installed from", [&] { EXPECT_TRUE(Exists(pins.XdpProgram())); }},
        {{"enable", "kfa0"}, 0, "the capture filter is enabled on kfa0",
         [] {
             // Enable must attach kestrine_xdp and add kestrine_tc on egress. The listings are
             // printed on failure.
             EXPECT_NE(std::string::npos, XdpOf("kfa0").find("name kestrine_xdp")) << XdpOf("kfa0");
             EXPECT_NE(std::string::npos, EgressOf("kfa0").find("kestrine_tc")) << EgressOf("kfa0");
         }},
        {{"enable", "kfb0"}, 1, "kfb0 has another XDP program attached: foreign_xdp (id ",
         [] {
             // A refused enable keeps the foreign program and adds no egress filter.
             EXPECT_NE(std::string::npos, XdpOf("kfb0").find("name foreign_xdp")) << "kept";
             EXPECT_EQ(std::string::npos, EgressOf("kfb0").find("kestrine_tc"));
         }},
        {{"enable", "nosuch0"}, 1, "there is no interface named nosuch0", nullptr},
        {{"status", "nosuch0"}, 1, "there is no interface named nosuch0", nullptr},
        // A folder that fails its check leaves the installed filter as it is.
        {{"install", folders.Path("garbage")}, 1, "is not the capture filter's object",
         [] { EXPECT_NE(std::string::npos, XdpOf("kfa0").find("name kestrine_xdp")); }},
        {{"status", "--json", "kfa0", "kfb0"}, 0, "\"installed\": true",
         [] {
             // Runs status again to parse its whole JSON, since the step's own output is only
             // searched for a substring.
             const auto status = nlohmann::json::parse(Filter({"status", "--json", "kfa0", "kfb0"}).output);
             EXPECT_EQ(true, AdapterOf(status, "kfa0")["attached"]);
             EXPECT_EQ("kestrine_xdp", AdapterOf(status, "kfa0")["programName"]);
             EXPECT_EQ(false, AdapterOf(status, "kfb0")["attached"]);
             EXPECT_EQ("foreign_xdp", AdapterOf(status, "kfb0")["programName"]);
             // The foreign program's id is reported even though the filter is not attached to
             // kfb0.
             EXPECT_NE(0, AdapterOf(status, "kfb0")["programId"]);
         }},
        {{"status"}, 0, "kfb0       off (another XDP program)  foreign_xdp (id", nullptr},
        {{"disable", "kfa0"}, 0, "the capture filter is disabled on kfa0",
         [] {
             // After disable, kfa0 shows no XDP program and no kestrine_tc on egress.
             EXPECT_EQ(std::string::npos, XdpOf("kfa0").find("prog/xdp"));
             EXPECT_EQ(std::string::npos, EgressOf("kfa0").find("kestrine_tc"));
         }},
        {{"enable", "kfa0"}, 0, "the capture filter is enabled on kfa0", nullptr},
        {{"remove"}, 0, "the capture filter is removed",
         [&] {
             // Remove detaches only what it attached and deletes the pin root. The remove step
             // after this must then give the same answer again.
             EXPECT_EQ(std::string::npos, XdpOf("kfa0").find("prog/xdp"));
             EXPECT_EQ(std::string::npos, EgressOf("kfa0").find("kestrine_tc"));
             EXPECT_NE(std::string::npos, XdpOf("kfb0").find("name foreign_xdp"));
             EXPECT_FALSE(Exists(FilterNamespace::PinRoot()));
         }},
        {{"remove"}, 0, "the capture filter is removed", nullptr},
        // The adapters it was enabled on are kept for the next install.
        {{"install", Folders::PackageFolder()}, 0, "the capture filter is enabled on kfa0",
         [] { EXPECT_NE(std::string::npos, XdpOf("kfa0").find("name kestrine_xdp")); }},
    };
    // A step's says text need only appear somewhere in the output. The trace names the full
    // command and what it printed.
    for (const Step& step : steps) {
        const auto result = Filter(step.arguments);
        std::string command;
        for (const auto& part : step.arguments)
            command += " " + part;
        SCOPED_TRACE("kestrine-filter" + command + ": " + result.output);
        EXPECT_EQ(step.status, result.exitCode);
        EXPECT_NE(std::string::npos, result.output.find(step.says));
        // Runs after the status and output checks, even when they failed.
        if (step.then)
            step.then();
    }
}
