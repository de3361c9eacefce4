// Entry of the loopback tests: as every GUI test, but first into a network namespace of
// their own where they can have one (HostTest::LoopbackNetwork), before any thread or window.
#include "tests/support/GuiTestRunner.h"
#include "tests/host/HostTestSupport.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return GuiTestRunner::Run(argc, argv, [] {
        HostTest::LoopbackNetwork::Enter();
        std::fprintf(stderr, "loopback tests: %s\n",
                     HostTest::LoopbackNetwork::Private()
                         ? "in a network namespace of their own, lo with 127.0.0.1 and 127.0.0.2"
                         : ("on the machine's own lo: " + HostTest::LoopbackNetwork::Reason()).c_str());
    });
}
