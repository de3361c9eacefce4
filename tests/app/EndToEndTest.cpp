#include "tests/support/Process.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

std::map<std::string, std::string> Environment(const TempSystem& system)
{
    return {{"QVSIM_SYSTEM", system.systemPath()}, {"QVSIM_TRACE", system.tracePath()}};
}

}  // namespace

TEST(EndToEnd, QuitShowsTheWindowAndExitsAboutHalfASecondLater)
{
    TempSystem system;
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult run = Process::Run({KESTRINE_BIN, "quit"}, Environment(system));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_GE(elapsed, std::chrono::milliseconds(500));
    EXPECT_FALSE(system.TraceOf("TLIQV_CreateBindingList").empty());
}

TEST(EndToEnd, MalformedSystemFileIsReportedAndLeftUntouched)
{
    for (const char* text : {"{ \"driver\": ", "[1, 2]", "{\"adapters\": {}}", "{\"faults\": {\"x\": \"y\"}}", ""}) {
        TempSystem system;
        system.MakeFile("system.json", text);
        const ProcessResult run = Process::Run({KESTRINE_BIN, "quit"}, Environment(system));
        EXPECT_EQ(0, run.exitCode) << text << "\n" << run.output;
        EXPECT_EQ(text, system.ReadText());
        for (const auto& line : system.TraceOf("TLIQV_"))
            EXPECT_EQ(" = -1010", line.substr(line.size() - 8)) << line;
    }
}
