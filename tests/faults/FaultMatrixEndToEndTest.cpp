// The built program started with one failing library function at a time: it must end by
// itself (no crash, no hang) with the status its start-up gives for that failure, and leave
// the simulated system file as it was.
#include "tests/faults/FaultSystem.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <set>

using namespace FaultSystem;

TEST(FaultMatrixEndToEnd, StartAndQuitWithEachFunctionFailing)
{
    // Device-manager failures during the first device refresh end the start-up.
    const std::set<std::string> endStartup{"DMR_Init", "DMR_RescanDevices", "DMR_ValidateHandle",
                                           "DMR_GetChangedCounter", "DMR_GetComponentType", "DMR_FindComponent",
                                           "DMR_GetTranslationDictSize", "DMR_GetTranslationDict",
                                           "DMR_GetComponentString"};
    for (const auto& function : Functions()) {
        for (const char* word : {"quit", "remove"}) {
            TempSystem system(Document());
            Json document = system.Read();
            // A failing removal would wait for its error box to be answered.
            if (function == "TLIQV_RemoveDriver" && std::string(word) == "remove")
                continue;
            document["faults"] = {{function, function.rfind("DMR_", 0) == 0 ? -2099 : -1099}};
            system.Write(document);
            const std::string written = system.ReadText();
            const ProcessResult run = Process::Run({KESTRINE_BIN, word}, {{"QVSIM_SYSTEM", system.systemPath()}});
            EXPECT_FALSE(run.timedOut) << function << " " << word;
            EXPECT_EQ(endStartup.count(function) ? 255 : 0, run.exitCode) << function << " " << word << "\n"
                                                                           << run.output;
            const bool removes = std::string(word) == "remove" && !endStartup.count(function) &&
                                 function != "TLIQV_IsDriverInstalled";
            if (removes)
                EXPECT_FALSE(system.Read()["driver"]["installed"].get<bool>()) << function;
            else
                EXPECT_EQ(written, system.ReadText()) << function << " " << word;
        }
    }
}
