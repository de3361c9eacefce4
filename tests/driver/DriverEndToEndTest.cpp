/*
 * Runs the built program as a separate process against a simulated system file and drives it only
 * by command-line words. The tests then check its exit status and the system document it leaves
 * behind. RunKestrine puts the binary path in front of the words and passes the system and trace
 * paths through the environment, so each test needs only a TempSystem and the words.
 */
#include "tests/driver/DriverTestSystem.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

using namespace DriverTestSystem;

namespace {

ProcessResult RunKestrine(const TempSystem& system, const std::vector<std::string>& words)
{
    std::vector<std::string> argv{KESTRINE_BIN};
    argv.insert(argv.end(), words.begin(), words.end());
    return Process::Run(argv, {{"QVSIM_SYSTEM", system.systemPath()}, {"QVSIM_TRACE", system.tracePath()}});
}

}  // namespace

TEST(DriverEndToEnd, InstallWordWithAFolderInstallsAndQuits)
{
    TempSystem system(Document(false));
    const std::string folder = DriverFolder(MakeSdkRoot(system, {"qvgigecapture.inf", "extra.inf"}));
    const ProcessResult run = RunKestrine(system, {"install=" + folder, "quit"});
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_TRUE(system.Read()["driver"]["installed"].get<bool>());
    EXPECT_EQ(nlohmann::ordered_json::array({folder + "/qvgigecapture.inf", folder + "/extra.inf"}),
              system.Read()["driver"]["infFiles"]);
}

TEST(DriverEndToEnd, RemoveWordRemovesAnInstalledDriverAndCloses)
{
    // Both starting states exit with 0 and end with installed false, but only an installed driver
    // leads to a TLIQV_RemoveDriver call in the trace.
    for (const bool installed : {true, false}) {
        TempSystem system(Document(installed));
        const ProcessResult run = RunKestrine(system, {"remove"});
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_FALSE(system.Read()["driver"]["installed"].get<bool>());
        EXPECT_EQ(installed ? 1u : 0u, system.TraceOf("TLIQV_RemoveDriver").size());
    }
}
