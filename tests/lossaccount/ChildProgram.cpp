/*
 * Runs a program as a child process whose standard output and error share one pipe, and helps a
 * test talk to local HTTP servers. The constructor forks and execs the program. ReadSome and
 * ReadUntil gather the pipe into output_, Wait drains it to end of file before reaping the child,
 * and the destructor kills and reaps a child not yet waited for. FreeLoopbackPort and HttpGet let
 * a test pick a port for a child and query it once it listens.
 */
#include "tests/lossaccount/ChildProgram.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Port 0 binds to a port the kernel picks on loopback; any other port is connected to, giving -1
// when nothing listens there yet.
int LoopbackSocket(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (port == 0) {
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return fd;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string Exchange(int fd, const std::string& request)
{
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[65536];
    // Reads until the server closes the connection, as an HTTP/1.0 request without keep-alive
    // expects.
    for (ssize_t size; (size = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(size));
    ::close(fd);
    // Only the body after the blank line ending the headers is returned; a reply without that line
    // gives "".
    const size_t body = reply.find("\r\n\r\n");
    return body == std::string::npos ? "" : reply.substr(body + 4);
}

}  // namespace

ChildProgram::ChildProgram(const std::vector<std::string>& argv)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> resolved = argv;
    resolved[0] = Find(argv[0]);
    std::vector<char*> args;
    for (auto& part : resolved)
        args.push_back(part.data());
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(pipe[1], STDOUT_FILENO);
        ::dup2(pipe[1], STDERR_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    output_fd_ = pipe[0];
}

ChildProgram::~ChildProgram()
{
    // status_ stays -1 until Wait reaps a normal exit, so a child still running is killed and
    // reaped here.
    if (pid_ > 0 && status_ == -1) {
        Signal(SIGKILL);
        Wait();
    }
    if (output_fd_ >= 0)
        ::close(output_fd_);
}

bool ChildProgram::ReadSome()
{
    char buffer[4096];
    for (;;) {
        const ssize_t size = ::read(output_fd_, buffer, sizeof buffer);
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0)
            return false;
        output_.append(buffer, static_cast<size_t>(size));
        return true;
    }
}

bool ChildProgram::ReadUntil(const std::string& text, size_t times)
{
    const auto count = [&] {
        size_t found = 0;
        // Counts occurrences that do not overlap; for example, "aa" in "aaa" counts once.
        for (size_t at = output_.find(text); at != std::string::npos; at = output_.find(text, at + text.size()))
            ++found;
        return found;
    };
    while (count() < times) {
        if (output_fd_ < 0 || !ReadSome())
            return false;
    }
    return true;
}

void ChildProgram::Signal(int signal)
{
    if (pid_ > 0)
        ::kill(pid_, signal);
}

int ChildProgram::Wait()
{
    // Drains the pipe to end of file before waitpid, so a child blocked on a full pipe can still
    // finish; a child ended by a signal leaves status_ at -1.
    while (output_fd_ >= 0 && ReadSome()) {
    }
    int status = 0;
    if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_)
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return status_;
}

std::string ChildProgram::CheckProgram()
{
    return std::string(KESTRINE_BIN_DIR) + "/kestrine-check";
}

int ChildProgram::FreeLoopbackPort()
{
    const int fd = LoopbackSocket(0);
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string ChildProgram::HttpGet(int port, const std::string& path)
{
    // Retries the connection every 50 ms for up to a minute, since the server may not listen yet;
    // gives "" if it never does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const int fd = LoopbackSocket(port); fd >= 0)
            return Exchange(fd, "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}
