/*
 * Runs a program and collects its standard output, its standard error and its exit code. Run makes
 * two pipes, spawns the child with their write ends as its stdout and stderr, and closes its own
 * copies of those ends. Drain then reads both pipes until each reports end of file, and only after
 * that does Run reap the child.
 */
#include "xdpfilter/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// Reads both pipes until the child has closed them.
void Drain(int outputFd, int errorFd, std::string& output, std::string& error)
{
    // Both pipes are polled together, so a child that fills one pipe while the other is being read
    // cannot stall.
    pollfd fds[2] = {{outputFd, POLLIN, 0}, {errorFd, POLLIN, 0}};
    std::string* texts[2] = {&output, &error};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // Slots set to -1 are skipped here and ignored by poll; POLLHUP or POLLERR also leads
            // to a read, which returns 0 or fails and closes that slot.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ChildProcess ChildProcess::Run(const std::vector<std::string>& argv)
{
    ChildProcess result;
    int output[2];
    int error[2];
    // O_CLOEXEC keeps these pipe ends out of the child; dup2 onto 1 and 2 makes fds without that
    // flag, so only those survive exec.
    if (::pipe2(output, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(error, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
    std::vector<char*> args;
    for (const auto& part : argv)
        args.push_back(const_cast<char*>(part.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does no PATH search, so argv[0] must be a path to the program; the child gets
    // this process's environment.
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ::close(error[1]);
    if (spawned == 0)
        Drain(output[0], error[0], result.output, result.error);
    else
        result.error = argv[0] + ": " + std::strerror(spawned);
    ::close(output[0]);
    ::close(error[0]);
    int status = 0;
    if (spawned == 0) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // exitCode is not set when the child was killed by a signal or never started.
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
    }
    return result;
}
