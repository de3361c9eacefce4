/*
 * Turns the filter's systemd service on or off by running systemctl with --now, so enabling also
 * starts the service and disabling also stops it. Both first check that systemd runs as init.
 * Where it does not, the result is done rather than failed, and Disable's text is empty. Systemctl
 * tries two paths in order and uses the first that is executable. A nonzero exit becomes a failure
 * that carries the first line of the child's error output.
 */
#include "xdpfilter/FilterService.h"

#include "xdpfilter/ChildProcess.h"
#include "xdpfilter/FilterPaths.h"

#include <unistd.h>

namespace {

// Where systemd says it runs as the init system (sd_booted() looks here too).
constexpr const char* kSystemdRuns = "/run/systemd/system";

// Only the first line of the child's error output goes into the message: "abc\nmore" gives "abc".
// Empty output or an empty first line gives the fixed reason instead.
std::string FirstLine(std::string text)
{
    text = text.substr(0, text.find('\n'));
    return text.empty() ? "no reason given" : text;
}

}  // namespace

FilterResult FilterService::Enable()
{
    if (::access(kSystemdRuns, F_OK) != 0)
        return FilterResult::Done("systemd does not run here: nothing restores the filter after a restart");
    return Systemctl("enable", "its service restores it after a restart");
}

FilterResult FilterService::Disable()
{
    if (::access(kSystemdRuns, F_OK) != 0)
        return FilterResult::Done("");
    return Systemctl("disable", "its service is disabled");
}

FilterResult FilterService::Systemctl(const char* verb, const char* done)
{
    // A path that is missing or not executable is skipped, so only the first usable systemctl
    // runs; if neither is usable, the loop ends and the call fails.
    for (const char* systemctl : {"/usr/bin/systemctl", "/bin/systemctl"}) {
        if (::access(systemctl, X_OK) != 0)
            continue;
        const ChildProcess run = ChildProcess::Run({systemctl, verb, "--now", FilterNames::kServiceUnit});
        if (run.exitCode != 0)
            return FilterResult::Failed(std::string("systemctl ") + verb + " --now " + FilterNames::kServiceUnit +
                                        " failed: " + FirstLine(run.error));
        return FilterResult::Done(done);
    }
    return FilterResult::Failed("systemd runs, but systemctl is not installed");
}
