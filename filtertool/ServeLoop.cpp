#include "filtertool/ServeLoop.h"

#include "xdpfilter/FilterControl.h"
#include "xdpfilter/KernelSnapshot.h"
#include "xdpfilter/PublishedSnapshot.h"

#include <csignal>
#include <ctime>
#include <ostream>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStop(int)
{
    stopRequested = 1;
}

// Without SA_RESTART, so that the pause between rounds ends at once.
void CatchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// Says each thing once: a line repeated every second would bury the log.
class ChangeLog {
public:
    explicit ChangeLog(std::ostream& out) : out_(out) {}
    void Say(const std::string& text)
    {
        if (!text.empty() && text != last_)
            out_ << text << std::endl;
        last_ = text;
    }

private:
    std::ostream& out_;
    std::string last_;
};

void Publish(const FilterControl& control, ChangeLog& problems)
{
    FilterSnapshot snapshot;
    std::string problem;
    KernelSnapshot::Read(FilterPins(control.paths().pinRoot), snapshot, problem);
    if (problem.empty())
        PublishedSnapshot::Write(control.paths().publishFile, snapshot, problem);
    problems.Say(problem);
}

}  // namespace

int ServeLoop::Run(std::ostream& log)
{
    if (::geteuid() != 0) {
        log << "kestrine-filter: serve must run as root (it reads the filter's maps)" << std::endl;
        return 1;
    }
    CatchStopSignals();
    FilterControl control;
    ChangeLog attachments(log);
    ChangeLog problems(log);
    attachments.Say(control.Restore().text);
    while (!stopRequested) {
        attachments.Say(control.Reattach().text);
        Publish(control, problems);
        const timespec second{1, 0};
        ::nanosleep(&second, nullptr);
    }
    // Gone with the service: a reader then says that no service publishes.
    ::unlink(control.paths().publishFile.c_str());
    return 0;
}
