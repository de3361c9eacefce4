// Entry of the loss-account tests with the real capture filter: into the filter tests'
// namespaces (FilterNamespace), then a sysfs of the new network namespace over /sys, as
// `ip netns exec` mounts one, so that the adapters' statistics are those of its interfaces.
#include "tests/xdpfilter/FilterNamespace.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/mount.h>

int main(int argc, char** argv)
{
    FilterNamespace::Enter();
    if (!FilterNamespace::Problem().empty())
        std::fprintf(stderr, "loss-account filter tests: %s\n", FilterNamespace::Problem().c_str());
    else if (::umount2("/sys", MNT_DETACH) != 0 || ::mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0)
        std::fprintf(stderr, "loss-account filter tests: no sysfs of their own; adapters' statistics are not read\n");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
