/*
 * Runs a command as a child with extra environment variables and with standard output and error
 * sent into one pipe. It collects the output while polling for the child's exit every 10 ms until
 * a deadline, and then kills the child. Run tries again, up to three times, when the output shows
 * the toolkit failed to start.
 */
#include "tests/support/Process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

ProcessResult Process::Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                           int timeoutMs)
{
    // A test display busy with many clients at once now and then refuses a connection; the
    // program then never started, so the run is made again.
    ProcessResult result;
    for (int attempt = 0; attempt < 3; ++attempt) {
        result = RunOnce(argv, env, timeoutMs);
        // Any other outcome, a timeout included, ends the retries; when all three attempts fail,
        // the last result is returned.
        if (result.output.find("Unable to initialize GTK+") == std::string::npos)
            break;
    }
    return result;
}

ProcessResult Process::RunOnce(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                               int timeoutMs)
{
    int pipeFds[2];
    ProcessResult result;
    // The dup2 copies on descriptors 1 and 2 lose O_CLOEXEC and survive the exec, while the
    // original pipe ends close in the new program.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(pipeFds[1], STDERR_FILENO);
        for (const auto& [name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // execv needs this null terminator and does not search PATH, so argv[0] must be a path.
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    char buffer[4096];
    for (;;) {
        // The read end is nonblocking, so each pass drains only what is waiting; draining on every
        // pass keeps the child from stalling on a full pipe.
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            result.output.append(buffer, static_cast<size_t>(n));
        if (::waitpid(pid, &status, WNOHANG) == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A last drain picks up output written between the final read and the exit.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    // A timed-out child, or one ended by a signal, keeps exitCode at -1.
    if (!result.timedOut && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}
