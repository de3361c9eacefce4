// An interface whose name is not UTF-8 (Linux allows any bytes but a few) in host mode: in
// a network namespace of the test's own, so that nothing else on the machine is touched.
#include "tests/host/KernelFilter.h"
#include "tests/sim/ChildProcess.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/TempSystem.h"

#include "hostnet/HostInterfaces.h"
#include "sim/TransportLayerSim.h"
#include "xdpfilter/AttachedProgram.h"
#include "xdpfilter/FilterPaths.h"

#include "qvsdk/TransportLayerApi.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SimTest;
using Json = nlohmann::ordered_json;

namespace {

bool Run(const std::vector<std::string>& argv)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the capture filter is attached to the interface, as the kernel says.
bool Attached(const std::string& raw)
{
    return AttachedProgram::Xdp(::if_nametoindex(raw.c_str())).Is(FilterNames::kXdpProgram);
}

// In the child, inside its own network namespace: the binding of the interface, switched on
// and off again, as the kernel shows it.
std::string SwitchTheOddlyNamedInterface(const std::string& raw, const std::string& shown)
{
    if (::unshare(CLONE_NEWNET) != 0 || !Run({"ip", "link", "add", raw, "type", "veth", "peer", "name", "kpeer"}))
        return "cannot make the interface";
    KernelFilter filter;
    if (!filter.problem().empty())
        return filter.problem();
    TempSystem scratch(Json{{"host", {{"adapters", true}}}});
    TransportLayerSim library;
    uint64_t count = 0;
    if (library.createBindingList("qv_gigecapture", &count) != 0)
        return LastError(library);
    for (uint64_t binding = 0; binding < count; ++binding) {
        char name[256] = {};
        size_t size = sizeof name;
        library.queryBindingInfo(binding, TransportLayerApi::BINDING_INFO_ADAPTER_NAME, name, &size);
        if (name != shown)
            continue;
        for (const uint8_t on : {1, 0}) {
            if (library.configureBindingPath(binding, TransportLayerApi::BINDING_INFO_ENABLED, &on, 1) != 0)
                return "the switch failed: " + LastError(library);
            if (Attached(raw) != (on != 0))
                return on ? "the filter was not attached" : "the filter is still attached";
        }
        return scratch.Read().contains("adapters") ? "the file holds " + scratch.Read()["adapters"].dump() : "";
    }
    return "no binding is named " + shown;
}

}  // namespace

TEST(HostName, AnInterfaceNameThatIsNoUtf8IsShownEscapedAndItsFilterSwitches)
{
    HostInterface host;
    host.name = "eth\xff";
    host.ipv4.push_back({0xC0000202, 0xFFFFFF00, 0, false});
    EXPECT_EQ("eth\\xFF (192.0.2.2)", host.displayName());

    if (::geteuid() != 0)
        GTEST_SKIP() << "a network namespace of the test's own needs root";
    ChildProcess child([] { return SwitchTheOddlyNamedInterface("k\xff\xfex", "k\\xFF\\xFEx"); });
    EXPECT_EQ("", child.Result());
}
