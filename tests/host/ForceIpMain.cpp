// Entry of the address tests: as every GUI test, but first into a network namespace of
// their own (HostTest::LoopbackNetwork), so that the documentation networks they give their
// veth pairs meet no other test's on this machine.
#include "tests/support/GuiTestRunner.h"
#include "tests/host/HostTestSupport.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return GuiTestRunner::Run(argc, argv, [] {
        HostTest::LoopbackNetwork::Enter();
        if (!HostTest::LoopbackNetwork::Private())
            std::fprintf(stderr, "address tests: %s\n", HostTest::LoopbackNetwork::Reason().c_str());
    });
}
