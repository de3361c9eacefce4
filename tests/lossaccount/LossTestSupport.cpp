/*
 * Helpers that let the loss-account tests work beside other programs: the path to the built
 * kestrine-check, polling a background program's output, a free loopback port, a plain HTTP GET on
 * loopback, and re-reading the loss account until a condition holds. WaitForOutput and HttpGet
 * poll every 20 ms against a one-minute deadline, while AccountWhen polls at the same rate but
 * takes its patience from the caller.
 */
#include "tests/lossaccount/LossTestSupport.h"

#include "lossaccount/StreamAccount.h"

#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr auto kPatience = std::chrono::minutes(1);
constexpr auto kPoll = std::chrono::milliseconds(20);

// A TCP socket bound to 127.0.0.1:port (port 0: any), or connected to it.
int LoopbackSocket(int port, bool connect)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto* at = reinterpret_cast<sockaddr*>(&address);
    // With bind, port 0 lets the kernel pick a free port; a failed bind or connect closes the
    // socket and gives -1.
    if ((connect ? ::connect(fd, at, sizeof address) : ::bind(fd, at, sizeof address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// HTTP/1.0 makes the server close after its reply, so reading until recv returns 0 collects all of
// it; the body is what follows the first blank line, and a reply without one gives an empty
// string.
std::string Exchange(int fd, const std::string& request)
{
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[65536];
    for (ssize_t size; (size = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(size));
    ::close(fd);
    const size_t body = reply.find("\r\n\r\n");
    return body == std::string::npos ? "" : reply.substr(body + 4);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t found = 0;
    // Matches never overlap because the search resumes after each whole match, so "aa" counts once
    // in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

}  // namespace

namespace LossTest {

std::string CheckProgram()
{
    return std::string(KESTRINE_BIN_DIR) + "/kestrine-check";
}

bool WaitForOutput(const BackgroundProgram& program, const std::string& text, size_t times)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (Count(program.Output(), text) < times) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

int FreeLoopbackPort()
{
    // Binds to port 0, reads back the port the kernel chose, then closes the socket so that the
    // port is free again for the caller.
    const int fd = LoopbackSocket(0, false);
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string HttpGet(int port, const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        // Only a connection that fails is tried again; once connected, the reply is returned as it
        // is, even when empty.
        if (const int fd = LoopbackSocket(port, true); fd >= 0)
            return Exchange(fd, "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        std::this_thread::sleep_for(kPoll);
    }
    return "";
}

}  // namespace LossTest

namespace LossTest {

LossAccount AccountWhen(const HostCounterReader& reader, const std::vector<std::string>& interfaces,
                        const std::function<bool(const LossAccount&)>& ready, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // At least one read happens even with zero patience, and the last account is returned
        // whether or not ready held.
        LossAccount account = StreamAccount::Of({}, reader.Read(interfaces), nullptr);
        if (ready(account) || std::chrono::steady_clock::now() >= deadline)
            return account;
        std::this_thread::sleep_for(kPoll);
    }
}

}  // namespace LossTest
