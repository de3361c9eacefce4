/*
 * Runs a callable in a forked child and carries its returned text back through a pipe. Result
 * reads the pipe until the child closes it, reaps the child, and appends a note when the child was
 * killed by a signal or exited nonzero. pid_ stays -1 when no child was started and becomes 0 once
 * collected, so the destructor's Result does nothing after an explicit Result.
 */
#include "tests/sim/ChildProcess.h"

#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

ChildProcess::ChildProcess(const std::function<std::string()>& piece)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ends[0]);
        const std::string answer = piece();
        // The answer is written in one call; a short write ends the child with status 1.
        const bool written = ::write(ends[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
        ::_exit(written ? 0 : 1);  // no exit handlers: they belong to the parent's test run
    }
    ::close(ends[1]);
    pipe_ = ends[0];
}

ChildProcess::~ChildProcess()
{
    Result();
}

std::string ChildProcess::Result()
{
    // 0 means already collected, which returns empty; -1 means the pipe or the fork failed.
    if (pid_ <= 0)
        return pid_ < 0 ? "could not start a child process" : "";
    std::string answer;
    char buffer[4096];
    // Read ends at end of file, which comes once the child exits, because the parent closed its
    // own write end.
    for (ssize_t n; (n = ::read(pipe_, buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    ::close(pipe_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    if (WIFSIGNALED(status))
        return answer + " (killed by signal " + std::to_string(WTERMSIG(status)) + ")";
    if (WEXITSTATUS(status) != 0)
        return answer + " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    return answer;
}
