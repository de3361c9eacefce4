// Entry of the checks' namespace tests: first into a network namespace of their own
// (HostTest::LoopbackNetwork), before any thread exists, so that what they change there
// (reverse-path filters, routes, firewall rules, interfaces) touches nothing of the machine's.
#include "tests/host/HostTestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    HostTest::LoopbackNetwork::Enter();
    return RUN_ALL_TESTS();
}
