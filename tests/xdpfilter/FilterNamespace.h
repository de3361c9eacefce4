#pragma once

#include "tests/host/HostTestSupport.h"

#include <string>
#include <vector>

// The filter tests' own world, entered once by their main before any thread exists: a
// network namespace (lo up) and a mount namespace with a BPF file system of its own, and
// the filter's pins, record and published file pointed into a scratch folder through the
// environment, which the helper run as a child process inherits. Needs root.
class FilterNamespace {
public:
    static void Enter();
    // Empty when entered; else why the tests that need it skip.
    static const std::string& Problem();
    static const std::string& Scratch();
    static std::string PinRoot();
    static std::string StateFile();
    static std::string PublishFile();
    // The built kestrine-filter, and a run of it with `arguments` (at most half a minute).
    static std::string Program();
    static HostTest::CommandResult Filter(std::vector<std::string> arguments);
};
