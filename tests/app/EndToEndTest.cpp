/*
 * Runs the built program as a separate process against a TempSystem, and checks its exit code, its
 * output and the libraries' trace. It covers the timing of quit and --version without a display.
 * It also covers malformed system files, start-up failures caused by device-manager faults or
 * quirks, and argument bytes that are no text.
 */
#include "tests/faults/FaultSystem.h"
#include "tests/support/Process.h"
#include "tests/support/TempSystem.h"

#include "product/ProductInfo.h"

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
    // Quit is carried out on a timer tick no sooner than 500 ms after start, so a shorter run
    // means the program closed too early.
    EXPECT_GE(elapsed, std::chrono::milliseconds(500));
    // A traced library call shows that start-up went through the libraries before quitting.
    EXPECT_FALSE(system.TraceOf("TLIQV_CreateBindingList").empty());
}

TEST(EndToEnd, VersionIsPrintedWithoutADisplayOrTheSimulatedSystem)
{
    TempSystem system;
    for (const char* where : {"alone", "among words"}) {
        // env -u removes both display variables, so the run has no display; --version must still
        // print and exit with 0, both alone and among other words.
        std::vector<std::string> argv{"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", KESTRINE_BIN};
        if (std::string(where) == "alone")
            argv.push_back("--version");
        else
            argv.insert(argv.end(), {"quit", "--version", "welcome"});
        // The 5000 passed here is a time limit, so a run that blocks on the missing display fails
        // the test instead of hanging.
        const ProcessResult run = Process::Run(argv, Environment(system), 5000);
        EXPECT_EQ(0, run.exitCode) << where << ": " << run.output;
        EXPECT_EQ("kestrine " + std::string(ProductInfo::kVersion) + "\n", run.output) << where;
        // An empty trace shows that the version was printed before any library was called.
        EXPECT_TRUE(system.Trace().empty()) << where << ": no library was called";
    }
}

TEST(EndToEnd, MalformedSystemFileIsReportedAndLeftUntouched)
{
    // Each text is a file the libraries cannot take: cut short, an array at the top, values of the
    // wrong type, or empty.
    for (const char* text : {"{ \"driver\": ", "[1, 2]", "{\"adapters\": {}}", "{\"faults\": {\"x\": \"y\"}}", ""}) {
        TempSystem system;
        system.MakeFile("system.json", text);
        const ProcessResult run = Process::Run({KESTRINE_BIN, "quit"}, Environment(system));
        EXPECT_EQ(0, run.exitCode) << text << "\n" << run.output;
        // The program must not rewrite a file it cannot read.
        EXPECT_EQ(text, system.ReadText());
        // Every traced library call must end with -1010, the result these files give.
        for (const auto& line : system.TraceOf("TLIQV_"))
            EXPECT_EQ(" = -1010", line.substr(line.size() - 8)) << line;
    }
}

TEST(EndToEnd, ADeviceManagerFailureAtStartUpEndsWithOneLineOnStandardError)
{
    using FaultSystem::Json;
    // This prefix is shared by the faults that carry no message of their own; each case appends
    // the function and the line.
    const std::string unknown = "Unknown error() (error code: -2099, origin: qvPELLIX::ruvidir::";
    const struct {
        Json faults;
        Json quirks;
        std::string failure;
    } cases[] = {
        {{{"DMR_Init", -2099}}, {},
         "Unknown error(DMR_Init failed) (error code: -2099, origin: qvPELLIX::ruvidir::DeviceManager::DeviceManager "
         "(line: 5813))"},
        {{{"DMR_RescanDevices", -2099}}, {}, unknown + "DeviceManager::updateDeviceList (line: 5972))"},
        {{{"DMR_ValidateHandle", -2099}}, {}, unknown + "ComponentAccess::ComponentAccess (line: 810))"},
        {{{"DMR_GetChangedCounter", -2099}}, {}, unknown + "ComponentAccess::changedCounter (line: 889))"},
        {{{"DMR_GetComponentType", -2099}}, {}, unknown + "Component::type (line: 1397))"},
        {{{"DMR_FindComponent", -2099}}, {}, unknown + "ComponentLocatorBase::findComponent (line: 1883))"},
        {{{"DMR_GetTranslationDictSize", -2099}}, {}, unknown + "Property::dictSize (line: 2398))"},
        {{{"DMR_GetTranslationDict", -2099}}, {}, unknown + "EnumPropertyI<int>::getTranslationDict (line: 3247))"},
        {{{"DMR_GetComponentString", -2099}}, {}, unknown + "ComponentAccess::compGetStringParam (line: 799))"},
        {{}, {{"growingBuffers", true}},
         "The user supplied input buffer was too small for the result (error code: -2031, origin: "
         "qvPELLIX::ruvidir::EnumPropertyI<int>::getTranslationDict (line: 3247))"},
        {{}, {{"foreignHandles", true}},
         "Invalid component ID (error code: -2021, origin: qvPELLIX::ruvidir::ComponentAccess::ComponentAccess (line: "
         "810))"},
    };
    for (const auto& c : cases) {
        Json document = FaultSystem::Document();
        // Empty braces in the table make a null Json. Faults then become an empty object, and
        // quirks are set only when a case gives them.
        document["faults"] = c.faults.is_null() ? Json::object() : c.faults;
        if (!c.quirks.is_null())
            document["quirks"] = c.quirks;
        TempSystem system(document);
        const ProcessResult run = Process::Run({KESTRINE_BIN, "quit"}, Environment(system));
        const std::string label = c.faults.dump() + c.quirks.dump();
        // A time-out would mean the process hung after the failure instead of ending.
        EXPECT_FALSE(run.timedOut) << label;
        EXPECT_EQ(255, run.exitCode) << label;
        const std::string line = "kestrine: start-up failed: " + c.failure + "\n";
        EXPECT_NE(std::string::npos, run.output.find(line)) << label << "\n" << run.output;
        // find and rfind agree only when the failure line occurs once.
        EXPECT_EQ(run.output.find("kestrine: start-up failed"), run.output.rfind("kestrine: start-up failed"))
            << label << ": one line only\n"
            << run.output;
    }
}

TEST(EndToEnd, AWordThatIsNoTextIsKeptWithoutTheToolkitsWarning)
{
    TempSystem system;
    // The bytes 0xff 0xfe are no UTF-8. The run must still quit with 0 and show none of the
    // toolkit's conversion warning.
    const ProcessResult run = Process::Run({KESTRINE_BIN, "bad\xff\xfe", "quit"}, Environment(system));
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("couldn't be converted")) << run.output;
}
