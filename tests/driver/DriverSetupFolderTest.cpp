/*
 * Tests DriverSetupFolder's static helpers directly, without a frame. The helpers build the driver
 * folder from QVPELLIX_RUVIDIR_DIR, list the setup files in a folder, split the main file off such
 * a list, and find the packaged folder beside the program. Missing inputs come back as an empty
 * optional or an empty list.
 */
#include "tests/support/TempSystem.h"

#include "driver/DriverSetupFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(DriverSetupFolder, EnvironmentRootGetsOneSlashUnlessItEndsInASeparator)
{
    ::unsetenv("QVPELLIX_RUVIDIR_DIR");
    // With the variable unset there is no folder at all, rather than a relative one.
    EXPECT_FALSE(DriverSetupFolder::FromEnvironment());
    // The fixed subpath, backslash included, is appended as one name. A root ending in '/' or '\'
    // gets no extra slash, and an empty root still yields a path that starts with '/'.
    const struct {
        const char* root;
        const char* folder;
    } cases[] = {
        {"/opt/sdk", "/opt/sdk/KernelDrivers\\qvGigECaptureDriver(x64)"},
        {"/opt/sdk/", "/opt/sdk/KernelDrivers\\qvGigECaptureDriver(x64)"},
        {"C:\\SDK\\", "C:\\SDK\\KernelDrivers\\qvGigECaptureDriver(x64)"},
        {"", "/KernelDrivers\\qvGigECaptureDriver(x64)"},
    };
    for (const auto& c : cases) {
        ::setenv("QVPELLIX_RUVIDIR_DIR", c.root, 1);
        const auto folder = DriverSetupFolder::FromEnvironment();
        ASSERT_TRUE(folder) << c.root;
        EXPECT_EQ(c.folder, folder->utf8_string());
    }
    ::unsetenv("QVPELLIX_RUVIDIR_DIR");
}

TEST(DriverSetupFolder, CollectsOnlyVisibleSetupFilesDirectlyInTheFolder)
{
    TempSystem scratch;
    const std::string folder = scratch.folder() + "/drv";
    // Only files ending in .inf in any case and lying directly in the folder are expected, sorted
    // without regard to case (A.INF before b.inf). Hidden, nested, .sys and .inf.txt files are
    // left out.
    for (const char* name : {"b.inf", "A.INF", "qvgigecapture.inf", "driver.sys", ".hidden.inf", "sub/nested.inf",
                             "notinf.inf.txt"})
        scratch.MakeFile("drv/" + std::string(name));
    std::vector<std::string> found;
    for (const auto& path : DriverSetupFolder::CollectSetupFiles(folder))
        found.push_back(path.utf8_string());
    EXPECT_EQ((std::vector<std::string>{folder + "/A.INF", folder + "/b.inf", folder + "/qvgigecapture.inf"}), found);
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(DriverSetupFolder::CollectSetupFiles(scratch.folder() + "/missing").empty());
}

TEST(DriverSetupFolder, MainFileIsTheFirstPathContainingTheNameInAnyCase)
{
    // TakeMainFile removes and returns the first path that contains the main name anywhere in any
    // case, even as a longer file name or a directory part. The rest keep their order; with no
    // match the optional is empty and the vector unchanged.
    const struct {
        std::vector<const char*> files;
        const char* main;
        std::vector<const char*> rest;
    } cases[] = {
        {{"/d/a.inf", "/d/QVGIGECAPTURE.INF", "/d/z.inf"}, "/d/QVGIGECAPTURE.INF", {"/d/a.inf", "/d/z.inf"}},
        {{"/d/oldqvgigecapture.inf", "/d/qvgigecapture.inf"}, "/d/oldqvgigecapture.inf", {"/d/qvgigecapture.inf"}},
        {{"/qvGigECapture.inf.d/x.inf"}, "/qvGigECapture.inf.d/x.inf", {}},
        {{"/d/a.inf", "/d/capture.inf"}, nullptr, {"/d/a.inf", "/d/capture.inf"}},
    };
    for (const auto& c : cases) {
        std::vector<wxString> files(c.files.begin(), c.files.end());
        const auto main = DriverSetupFolder::TakeMainFile(files);
        EXPECT_EQ(c.main != nullptr, main.has_value());
        if (main && c.main) {
            EXPECT_EQ(c.main, main->utf8_string());
        }
        EXPECT_EQ(std::vector<wxString>(c.rest.begin(), c.rest.end()), files);
    }
}

TEST(DriverSetupFolder, ThePackagesFolderBesideTheProgramCountsOnlyWithItsMainFile)
{
    TempSystem scratch;
    const std::string bin = scratch.folder() + "/usr/bin";
    scratch.MakeFile("usr/bin/kestrine");
    // The folder is looked for at ../lib/kestrine/filter from the bin folder and counts only once
    // it exists and holds the main file.
    EXPECT_FALSE(DriverSetupFolder::Packaged(bin)) << "no folder";
    scratch.MakeFile("usr/lib/kestrine/filter/kestrine-filter.bpf.o");
    EXPECT_FALSE(DriverSetupFolder::Packaged(bin)) << "no main setup file";
    scratch.MakeFile("usr/lib/kestrine/filter/qvgigecapture.inf");
    const auto folder = DriverSetupFolder::Packaged(bin);
    ASSERT_TRUE(folder);
    EXPECT_EQ(scratch.folder() + "/usr/lib/kestrine/filter", folder->utf8_string());
}
