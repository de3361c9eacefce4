/*
 * Tests MemcheckReport's judgement on hand-built XML, then runs two programs under memcheck. The
 * probe must yield exactly its leak and its overrun and end with the error status. The main
 * program, started with the quit word, must show no project faults and exit with 0, and its trace
 * must show that start-up reached the libraries.
 */
#include "tests/valgrind/MemcheckRun.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FrameSpec {
    const char* object;
    const char* folder;
};

// Builds one error element with a fixed what and function name, the given kind and one frame per
// spec; the callers wrap it in a valgrindoutput root.
std::string ErrorXml(const std::string& kind, const std::vector<FrameSpec>& frames)
{
    std::string xml = "<error><kind>" + kind + "</kind><what>w</what><stack>";
    for (const FrameSpec& frame : frames)
        xml += std::string("<frame><obj>") + frame.object + "</obj><fn>f</fn><dir>" + frame.folder + "</dir><file>x.cpp</file></frame>";
    return xml + "</stack></error>";
}

bool Mentions(const std::vector<std::string>& faults, const std::string& text)
{
    for (const std::string& fault : faults) {
        if (fault.find(text) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

TEST(Memcheck, ErrorsCountUnlessTheyAreLeaksOutsideTheProjectsCode)
{
    const FrameSpec libc{"/usr/lib/x86_64-linux-gnu/libc.so.6", "./stdlib"};
    const FrameSpec toolkit{"/usr/lib/x86_64-linux-gnu/libwx_baseu-3.2.so.0", ""};
    // This frame counts through its object under the bin folder, even though its source folder
    // lies outside the project.
    const FrameSpec program{"/opt/build/bin/kestrine", "/usr/include/wx-3.2/wx"};
    const FrameSpec standIn{"/opt/build/bin/libqvDeviceManager.so", ""};
    // This frame counts through its source folder alone, since its object lies outside the bin
    // folder.
    const FrameSpec projectSource{"/opt/elsewhere/kestrine", "/src/kestrine/app"};
    // Both paths begin with the project's text but not at a folder boundary, so neither matches.
    const FrameSpec lookalike{"/opt/build/binary/kestrine", "/src/kestrine-other/app"};
    const struct {
        const char* kind;
        std::vector<FrameSpec> stack;
        bool counts;
    } cases[] = {
        {"InvalidRead", {libc, toolkit}, true},
        {"UninitCondition", {toolkit}, true},
        {"Leak_DefinitelyLost", {libc, toolkit}, false},
        {"Leak_DefinitelyLost", {libc, toolkit, program}, true},
        {"Leak_PossiblyLost", {libc, standIn}, true},
        {"Leak_PossiblyLost", {libc, projectSource}, true},
        {"Leak_DefinitelyLost", {libc, lookalike}, false},
        {"Leak_IndirectlyLost", {libc, program}, false},
        {"Leak_StillReachable", {libc, program}, false},
    };
    for (const auto& c : cases) {
        MemcheckReport report =
            MemcheckReport::Parse("<?xml version=\"1.0\"?><valgrindoutput>" + ErrorXml(c.kind, c.stack) + "</valgrindoutput>");
        ASSERT_TRUE(report.loaded());
        report.setProject("/opt/build/bin", "/src/kestrine");
        // The first error is described in the failure message; at(0) throws when parsing found no
        // error at all.
        EXPECT_EQ(c.counts ? 1u : 0u, report.projectFaults().size()) << MemcheckReport::Describe(report.errors().at(0));
    }
    // An unclosed document fails to load and leaves the report not loaded.
    EXPECT_FALSE(MemcheckReport::Parse("<?xml version=\"1.0\"?><valgrindoutput><error><kind>").loaded())
        << "a report cut short";
}

TEST(Memcheck, CatchesALeakAndAnOverrunInTheProjectsCode)
{
    // The temporary system supplies a folder for the XML report.
    TempSystem scratch;
    const MemcheckRun run({MEMCHECK_PROBE}, scratch.folder() + "/probe.xml");
    ASSERT_TRUE(run.report().loaded()) << run.process().output;
    // The invalid read makes memcheck exit with kErrorStatus, because leaks do not count toward
    // the exit status.
    EXPECT_EQ(MemcheckRun::kErrorStatus, run.process().exitCode) << run.process().output;
    const std::vector<std::string> faults = run.report().projectFaults();
    // Exactly two faults: any finding from the GUI stack would raise the count.
    EXPECT_EQ(2u, faults.size());
    EXPECT_TRUE(Mentions(faults, "InvalidRead: Invalid read of size 1"));
    EXPECT_TRUE(Mentions(faults, "Leak_DefinitelyLost: 24 bytes"));
}

TEST(Memcheck, StartAndQuitHasNoInvalidAccessAndNoLeakInTheProjectsCode)
{
    TempSystem system;
    const MemcheckRun run({KESTRINE_BIN, "quit"}, system.folder() + "/kestrine.xml");
    ASSERT_FALSE(run.process().timedOut) << run.process().output;
    ASSERT_TRUE(run.report().loaded()) << run.process().output;
    for (const std::string& fault : run.report().projectFaults())
        ADD_FAILURE() << fault;
    // An exit status of 0 means memcheck saw no error other than leaks; otherwise it would be
    // kErrorStatus.
    EXPECT_EQ(0, run.process().exitCode) << run.process().output;
    // The child inherits QVSIM_TRACE, so its calls appear in this test's trace file.
    EXPECT_FALSE(system.TraceOf("TLIQV_CreateBindingList").empty()) << "the start-up reached the libraries";
}
