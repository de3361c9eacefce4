// The privileged operations asked for by a user who is not root: FilterHelper runs the
// helper through pkexec, here a stand-in for pkexec that answers as pkexec does (polkitd
// does not run here), in a child process that has become the user "nobody".
#include "xdpfilter/FilterHelper.h"

#include "tests/host/HostTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The helper itself is never run. The scripts given as pkexec only echo or fail, so this path
// appears only in the arguments and expected messages.
constexpr const char* kHelper = "/usr/bin/kestrine-filter";

// A folder of scripts standing in for pkexec, each answering in its own way.
class FakePkexec {
public:
    FakePkexec()
    {
        char pattern[] = "/tmp/kestrine-fake-pkexec-XXXXXX";
        // mkdtemp creates the folder with mode 0700, and 0755 lets the user nobody reach and run
        // the scripts. If mkdtemp fails, folder_ stays empty.
        folder_ = ::mkdtemp(pattern) ? pattern : "";
        ::chmod(folder_.c_str(), 0755);
    }
    ~FakePkexec() { HostTest::Run({"rm", "-rf", folder_}); }

    // Writes an sh script with the given body, makes it executable by everyone and returns its
    // path, which the test hands to FilterHelper as pkexec.
    std::string Script(const std::string& name, const std::string& body) const
    {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }

private:
    std::string folder_;
};

// An operation as the user nobody: ok, then the text, through a pipe.
FilterResult AsNobody(const std::function<FilterResult()>& operation)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return FilterResult::Failed("no pipe");
    // The child writes one message, '1' or '0' for ok followed by the text, and leaves through
    // _exit without returning into the test.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // The group is dropped before the user, since after setuid the child could no longer
        // change it. A child that cannot drop exits 3 without writing, which reads as "the child
        // said nothing".
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const FilterResult result = operation();
        const std::string message = (result.ok ? "1" : "0") + result.text;
        ::write(pipe[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    // The parent closed its write end first, so read returns 0 once the child has exited. With
    // that end still open the loop would never end.
    std::string message;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<size_t>(got));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    if (message.empty())
        return FilterResult::Failed("the child said nothing");
    // The first character is the ok flag and the rest is the text, so multi-line text comes back
    // whole.
    return {message[0] == '1', message.substr(1)};
}

}  // namespace

// pkexec's exit 126 must read as a dismissed dialog, and 127 as refusal or failure with its stderr
// appended. A helper failure keeps every reason line, with the "kestrine-filter: " prefix stripped
// from the first, and drops the usage.
TEST(FilterHelper, AsAUserRunsTheHelperThroughPkexecAndReportsWhatItAnswered)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    const FakePkexec fake;
    const struct {
        const char* name;
        std::string pkexec;
        bool ok;
        std::string text;
    } cases[] = {
        {"authorised: the helper's own output", fake.Script("runs", "echo \"ran $*\""), true,
         std::string("ran ") + kHelper + " enable eth7"},
        {"the dialog dismissed", fake.Script("dismissed", "exit 126"), false,
         "the authorisation was cancelled; nothing was changed"},
        {"refused or failed", fake.Script("fails", "echo 'Error executing command as another user' >&2; exit 127"),
         false,
         std::string("the authorisation was refused or failed, or ") + kHelper +
             " could not be run; nothing was changed (Error executing command as another user)"},
        {"the helper's failure: its reason, without its name or the usage after it",
         fake.Script("helper-fails", "echo 'kestrine-filter: there is no interface named eth7' >&2; "
                                     "echo 'usage: ...' >&2; exit 1"),
         false, "there is no interface named eth7"},
        {"a reason of two lines: both, or the window would call a failure a success",
         fake.Script("helper-fails-twice", "echo 'kestrine-filter: the capture filter is installed from /f' >&2; "
                                           "echo 'systemctl enable kestrine-filter.service failed: no' >&2; exit 1"),
         false, "the capture filter is installed from /f\nsystemctl enable kestrine-filter.service failed: no"},
        {"no pkexec", "/nonexistent/pkexec", false,
         "changing the capture filter needs an administrator's authorisation, and /nonexistent/pkexec is not "
         "installed (Debian package pkexec)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a FilterHelper with its own pkexec path and asks it to enable eth7 as
        // the user nobody.
        const FilterResult result = AsNobody([&c] { return FilterHelper(kHelper, c.pkexec).Enable("eth7"); });
        EXPECT_EQ(c.ok, result.ok);
        EXPECT_EQ(c.text, result.text);
    }
}

// A relative folder must reach pkexec joined to the current directory, an absolute one as it is,
// and an empty one as no argument at all.
TEST(FilterHelper, HandsPkexecAWholeFolderForARelativeOne)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    const FakePkexec fake;
    const std::string pkexec = fake.Script("runs", "echo \"ran $*\"");
    char here[PATH_MAX];
    // The child inherits this directory across fork, so this is the directory FilterHelper
    // resolves against.
    ASSERT_NE(nullptr, ::getcwd(here, sizeof here));
    const struct {
        std::string folder;
        std::string arguments;
    } cases[] = {
        {"drivers/filter", std::string(here) + "/drivers/filter"},
        {"/opt/filter", "/opt/filter"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const FilterResult result = AsNobody([&] { return FilterHelper(kHelper, pkexec).Install(c.folder); });
        EXPECT_TRUE(result.ok) << result.text;
        EXPECT_EQ(std::string("ran ") + kHelper + " install" + (c.arguments.empty() ? "" : " " + c.arguments),
                  result.text);
    }
}
