#pragma once

#include <string>
#include <vector>

// A program run as a child process while the test goes on (a service, a camera, a
// receiver), its output in a file of its own. It dies with the test process; the
// destructor ends it.
class BackgroundProgram {
public:
    explicit BackgroundProgram(const std::vector<std::string>& argv);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool Signal(int signal) const;
    // Its exit status once it has ended, waiting up to `timeoutMs`; -1 when it has not
    // ended by itself (then it is killed), -2 when it died of a signal.
    int Wait(int timeoutMs);
    std::string Output() const;
    int Pid() const { return pid_; }

private:
    int pid_ = -1;
    std::string logPath_;
};
