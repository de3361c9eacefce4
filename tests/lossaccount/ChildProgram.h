#pragma once

#include "tests/host/HostTestSupport.h"

#include <string>
#include <vector>

// A program the loss-account tests run beside themselves and talk to while it runs: its
// standard output and error come through a pipe, it can be sent a signal, and it dies
// with the test (or the destructor ends it).
class ChildProgram {
public:
    explicit ChildProgram(const std::vector<std::string>& argv);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Reads its output until `text` has appeared in it `times` times (true) or it ended
    // (false).
    bool ReadUntil(const std::string& text, size_t times = 1);
    void Signal(int signal);
    // Waits for its end and reads the rest of its output: its exit status, -1 when a signal
    // ended it.
    int Wait();
    const std::string& output() const { return output_; }
    int pid() const { return pid_; }

    static std::string Find(const std::string& name) { return HostTest::FindProgram(name); }
    static HostTest::CommandResult Run(const std::vector<std::string>& argv) { return HostTest::Run(argv, 60000); }
    static std::string CheckProgram();
    // A TCP port on 127.0.0.1 that nothing listens on now.
    static int FreeLoopbackPort();
    // The body of GET `path` from 127.0.0.1:port, tried again until a server answers there
    // (it may still be starting); empty when none did within a minute.
    static std::string HttpGet(int port, const std::string& path);

private:
    // Reads what is there; false at the end of the output.
    bool ReadSome();

    int pid_ = -1;
    int output_fd_ = -1;
    std::string output_;
    int status_ = -1;
};
