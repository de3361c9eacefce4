/*
 * Runs the built program with quit against a simulated system whose fault table makes one
 * device-manager call fail with -2100. It checks that start-up stops quietly: exit code 255, no
 * exception text in the output, and no later driver check in the trace.
 */
#include "tests/support/Process.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

TEST(DeviceManagerEndToEnd, ADeviceManagerErrorDuringStartUpEndsTheProgramSilentlyWithMinusOne)
{
    // A failing initialisation, and a failure of the first device refresh.
    for (const char* function : {"DMR_Init", "DMR_RescanDevices", "DMR_GetChangedCounter"}) {
        TempSystem system;
        auto document = system.Read();
        document["faults"] = {{function, -2100}};
        system.Write(document);
        const ProcessResult run = Process::Run({KESTRINE_BIN, "quit"}, {{"QVSIM_SYSTEM", system.systemPath()},
                                                                        {"QVSIM_TRACE", system.tracePath()}});
        // An exit status keeps only the low eight bits, so a program ending with -1 shows here as
        // 255.
        EXPECT_EQ(255, run.exitCode) << function << "\n" << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("exception")) << run.output;
        EXPECT_TRUE(system.TraceOf("TLIQV_IsDriverInstalled").empty()) << "start-up stopped at the error";
    }
}
