// Which filter objects the privileged helper loads: only what nobody but root could have put
// there or changed.
#include "xdpfilter/TrustedFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

// Each case gets its own numbered folder under one temporary folder, so a mode set for one case
// never reaches the next.
TEST(TrustedFolder, TakesOnlyWhatNobodyButRootCouldHaveWritten)
{
    // The skip message asks for files owned by root, which only root can make here, so any other
    // user skips the test instead of failing it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the files must belong to root (this test runs as uid " << ::geteuid() << ")";
    char pattern[] = "/tmp/kestrine-trusted-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string root = pattern;
    // mkdtemp makes the folder 0700; opened to 0755, it leaves each case's own folder and object
    // modes as the only difference.
    ASSERT_EQ(0, ::chmod(root.c_str(), 0755));
    const struct {
        mode_t folder;
        mode_t object;
        const char* says;  // nullptr: taken
    } cases[] = {
        {0755, 0644, nullptr},
        {01777, 0644, nullptr},  // others may add files there, not replace root's
        {0775, 0644, "may be written by users other than root"},
        {0777, 0644, "may be written by users other than root"},
        {0755, 0666, "may be written by users other than root"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string folder = root + "/" + std::to_string(n++);
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
        // The mode is set by chmod after mkdir because the umask cuts mkdir's mode and would drop
        // bits such as the sticky 01000 or group write.
        ASSERT_EQ(0, ::chmod(folder.c_str(), c.folder));
        const std::string object = folder + "/kestrine-filter.bpf.o";
        std::ofstream(object) << "object";
        ASSERT_EQ(0, ::chmod(object.c_str(), c.object));
        std::string problem;
        SCOPED_TRACE(folder);
        // Check must return true exactly for the cases with no expected text; on a mismatch the
        // problem it gave is printed.
        EXPECT_EQ(c.says == nullptr, TrustedFolder::Check(object, problem)) << problem;
        if (c.says) {
            EXPECT_NE(std::string::npos, problem.find(c.says)) << problem;
        }
    }
    std::system(("rm -rf " + root).c_str());
}
