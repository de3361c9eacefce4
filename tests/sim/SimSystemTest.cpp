/*
 * Tests locating and opening the simulated system file. A missing file is created from the demo
 * content at the path taken from QVSIM_SYSTEM, else XDG_STATE_HOME, else HOME. A malformed file
 * fails with a problem text naming the path and the reason, cannot be saved, and keeps its text.
 */
#include "sim/SimSystem.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(SimSystem, MissingFilesAreCreatedFromTheDemoSystemWhereTheyAreLookedFor)
{
    TempSystem scratch;
    // None of these folders exist yet; Open must create them along with the file.
    const std::string named = scratch.folder() + "/new/sub/named.json";
    ::setenv("QVSIM_SYSTEM", named.c_str(), 1);
    SimSystem system = SimSystem::Open();
    ASSERT_TRUE(system.ok()) << system.problem();
    EXPECT_TRUE(std::filesystem::exists(named));
    // The demo content holds three adapters.
    EXPECT_EQ(3u, system.data()["adapters"].size());

    ::unsetenv("QVSIM_SYSTEM");
    const std::string state = scratch.folder() + "/state";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    // With QVSIM_SYSTEM unset, the path falls back to XDG_STATE_HOME.
    EXPECT_EQ(state + "/kestrine-sim/system.json", SimSystem::Path());
    ::unsetenv("XDG_STATE_HOME");
    const std::string home = scratch.folder() + "/home";
    ::setenv("HOME", home.c_str(), 1);
    // With XDG_STATE_HOME also unset, the path falls back to HOME.
    EXPECT_EQ(home + "/.local/state/kestrine-sim/system.json", SimSystem::Path());
    system = SimSystem::Open();
    ASSERT_TRUE(system.ok()) << system.problem();
    EXPECT_TRUE(std::filesystem::exists(home + "/.local/state/kestrine-sim/system.json"));
}

TEST(SimSystem, ShapeErrorsNameTheFileAndTheProblem)
{
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"[]", "the top level is not an object"},
        {R"({"adapters": {}})", "\"adapters\" is not an array"},
        {R"({"devices": [1]})", "an entry of \"devices\" is not an object"},
        {R"({"faults": {"TLIQV_RemoveDriver": "x"}})", "the fault of \"TLIQV_RemoveDriver\" is not an integer"},
        {R"({"driver": 5})", "\"driver\" is not an object"},
        {"", "malformed"},
    };
    // Each case must fail to open, name its reason and the file in the problem text, refuse to
    // save, and leave the text as written, including an empty file, which counts as malformed.
    for (const auto& c : cases) {
        TempSystem scratch;
        scratch.MakeFile("system.json", c.text);
        SimSystem system = SimSystem::Open();
        EXPECT_FALSE(system.ok()) << c.text;
        EXPECT_NE(std::string::npos, system.problem().find(c.problem)) << system.problem();
        EXPECT_NE(std::string::npos, system.problem().find(scratch.systemPath())) << system.problem();
        EXPECT_FALSE(system.save());
        EXPECT_EQ(c.text, scratch.ReadText());
    }
}
