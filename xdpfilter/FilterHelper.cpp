/*
 * Sends each filter operation straight to FilterControl when the process runs with effective uid
 * 0, and otherwise runs the helper program through pkexec. Run turns the child's exit status and
 * output into a FilterResult. pkexec's own statuses become messages saying nothing changed, and
 * any other failure is reported with the reason the helper wrote to standard error.
 */
#include "xdpfilter/FilterHelper.h"

#include "xdpfilter/ChildProcess.h"
#include "xdpfilter/FilterControl.h"
#include "xdpfilter/FilterPaths.h"

#include <climits>

#include <unistd.h>

namespace {

// pkexec's own exit statuses: its dialog was dismissed (126), or the authorisation was
// refused or failed, or the helper could not be run (127). The helper itself exits with 0,
// 1 or 2.
constexpr int kDismissed = 126;
constexpr int kCannotRun = 127;

std::string Trimmed(std::string text)
{
    // Only trailing newlines and spaces are removed; leading text stays as it is.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool AsRoot()
{
    // Uses the effective user id, so what counts is the privileges the process acts with.
    return ::geteuid() == 0;
}

}  // namespace

FilterHelper::FilterHelper()
    : FilterHelper(FilterPaths::ProgramFolder() + "/" + FilterNames::kHelperProgram, "/usr/bin/pkexec")
{
}

FilterHelper::FilterHelper(std::string helperPath, std::string pkexecPath)
    : helperPath_(std::move(helperPath)), pkexecPath_(std::move(pkexecPath))
{
}

FilterResult FilterHelper::Install(const std::string& folder)
{
    if (AsRoot())
        return FilterControl().Install(folder);
    // An empty folder sends no folder argument at all.
    if (folder.empty())
        return Run({"install"});
    // pkexec starts the helper in root's home folder: a relative folder is made whole here.
    std::string absolute = folder;
    if (folder[0] != '/') {
        char here[PATH_MAX];
        if (!::getcwd(here, sizeof here))
            return FilterResult::Failed("cannot tell the current folder to find " + folder + " in");
        // For example, "build/filter" run from "/home/u/src" becomes "/home/u/src/build/filter";
        // the path is not otherwise normalised here.
        absolute = std::string(here) + "/" + folder;
    }
    return Run({"install", absolute});
}

FilterResult FilterHelper::Remove()
{
    return AsRoot() ? FilterControl().Remove() : Run({"remove"});
}

FilterResult FilterHelper::Enable(const std::string& interfaceName)
{
    return AsRoot() ? FilterControl().Enable(interfaceName) : Run({"enable", interfaceName});
}

FilterResult FilterHelper::Disable(const std::string& interfaceName)
{
    return AsRoot() ? FilterControl().Disable(interfaceName) : Run({"disable", interfaceName});
}

FilterResult FilterHelper::Run(const std::vector<std::string>& arguments)
{
    // Checks that pkexec exists and can be executed before starting anything, so its absence gets
    // a message of its own.
    if (::access(pkexecPath_.c_str(), X_OK) != 0)
        return FilterResult::Failed("changing the capture filter needs an administrator's authorisation, and " +
                                    pkexecPath_ + " is not installed (Debian package pkexec)");
    // For example {pkexec, helper, "enable", "eth0"}: pkexec comes first, then the helper's path,
    // then the operation's arguments.
    std::vector<std::string> argv{pkexecPath_, helperPath_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ChildProcess run = ChildProcess::Run(argv);
    // On success, the helper's standard output, with its trailing newlines and spaces removed,
    // becomes the result's text.
    if (run.exitCode == 0)
        return FilterResult::Done(Trimmed(run.output));
    if (run.exitCode == kDismissed)
        return FilterResult::Failed("the authorisation was cancelled; nothing was changed");
    if (run.exitCode == kCannotRun)
        return FilterResult::Failed("the authorisation was refused or failed, or " + helperPath_ +
                                    " could not be run; nothing was changed" +
                                    (run.error.empty() ? "" : " (" + Trimmed(run.error) + ")"));
    // The helper's reason, of one line or more, after its name and before any usage.
    std::string reason = Trimmed(run.error.substr(0, run.error.find("\nusage:")));
    const std::string prefix = std::string(FilterNames::kHelperProgram) + ": ";
    // rfind at position 0 tests only for a leading prefix; the helper's name is removed only
    // there.
    if (reason.rfind(prefix, 0) == 0)
        reason.erase(0, prefix.size());
    // With no reason left, the exit status is reported instead, for example "… failed with status
    // 2".
    return FilterResult::Failed(reason.empty() ? helperPath_ + " failed with status " + std::to_string(run.exitCode)
                                               : reason);
}
