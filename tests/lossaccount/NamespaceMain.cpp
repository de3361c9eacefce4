// Entry of the loss-account tests that need a network of their own: into a network
// namespace of their own first (as root), with lo up.
#include "tests/host/HostTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    HostTest::LoopbackNetwork::Enter();
    if (!HostTest::LoopbackNetwork::Private())
        std::fprintf(stderr, "loss-account namespace tests: %s\n", HostTest::LoopbackNetwork::Reason().c_str());
    return RUN_ALL_TESTS();
}
