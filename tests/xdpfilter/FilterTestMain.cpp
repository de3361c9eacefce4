// Entry of the filter's tests that act on interfaces: into namespaces of their own first
// (FilterNamespace), before gtest starts any thread.
#include "tests/xdpfilter/FilterNamespace.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    FilterNamespace::Enter();
    if (!FilterNamespace::Problem().empty())
        std::fprintf(stderr, "filter tests: %s\n", FilterNamespace::Problem().c_str());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
