#pragma once

#include "tests/host/BackgroundProgram.h"
#include "tests/host/HostTestSupport.h"

#include "lossaccount/HostCounterReader.h"
#include "lossaccount/LossAccount.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// What the loss-account tests do beside themselves: run kestrine-check and other programs,
// watch a program's output while it runs, and ask a local web server.
namespace LossTest {

inline std::string Find(const std::string& name)
{
    return HostTest::FindProgram(name);
}
inline HostTest::CommandResult Run(const std::vector<std::string>& argv)
{
    return HostTest::Run(argv, 60000);
}
std::string CheckProgram();

// Waits until `text` stands `times` times in the program's output (true), or a minute has
// passed (false).
bool WaitForOutput(const BackgroundProgram& program, const std::string& text, size_t times = 1);

// The account of `interfaces` since the counters began, read again until `ready` holds or
// `patience` has passed: counters show a moment after the packets (soft interrupts, a
// stream still running). The last account read either way.
LossAccount AccountWhen(const HostCounterReader& reader, const std::vector<std::string>& interfaces,
                        const std::function<bool(const LossAccount&)>& ready, std::chrono::milliseconds patience);

// A TCP port on 127.0.0.1 that nothing listens on now.
int FreeLoopbackPort();
// The body of GET `path` from 127.0.0.1:port, tried again until a server answers there (it
// may still be starting); empty when none did within a minute.
std::string HttpGet(int port, const std::string& path);

}  // namespace LossTest
