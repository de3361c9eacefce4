#pragma once

#include <functional>
#include <string>

// Runs a piece of a test in a process of its own (fork), for a second writer or a network
// namespace of its own. The piece answers what went wrong, empty when nothing did.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<std::string()>& piece);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Waits for the child: its answer, or how it ended when it did not answer.
    std::string Result();

private:
    int pid_ = -1;
    int pipe_ = -1;
};
