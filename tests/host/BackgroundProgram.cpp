/*
 * Starts a program with fork and execv, sends its standard output and error into a temporary file,
 * and reaps it in Wait or in the destructor. pid_ is positive only while a child started and has
 * not yet been reaped. Wait sets it to -1, so the destructor kills and reaps only a child that
 * Wait has not already collected.
 */
#include "tests/host/BackgroundProgram.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv)
{
    char pattern[] = "/tmp/kestrine-background-XXXXXX";
    const int log = ::mkstemp(pattern);
    logPath_ = pattern;
    std::vector<char*> args;
    for (const auto& part : argv)
        args.push_back(const_cast<char*>(part.c_str()));
    args.push_back(nullptr);
    // The parent's pid is taken before fork. If the parent died before PR_SET_PDEATHSIG took hold,
    // getppid in the child differs and the child leaves at once rather than run orphaned.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(log);
}

BackgroundProgram::~BackgroundProgram()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::unlink(logPath_.c_str());
}

bool BackgroundProgram::Signal(int signal) const
{
    return pid_ > 0 && ::kill(pid_, signal) == 0;
}

int BackgroundProgram::Wait(int timeoutMs)
{
    if (pid_ <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    // Polls every 10 ms. waitpid with WNOHANG returns 0 while the child still runs, so the loop
    // ends once the child has ended or the deadline has passed.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    // A child killed by a signal, for example by one sent through Signal, is not WIFEXITED and
    // gives -2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

std::string BackgroundProgram::Output() const
{
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
