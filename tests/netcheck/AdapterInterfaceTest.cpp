/*
 * Checks that AdapterInterface::Of gives an interface name only when the adapter label's leading
 * word names an interface on this machine; descriptions, unknown or empty names, and overlong
 * names give nothing.
 */
#include "netcheck/AdapterInterface.h"

#include <gtest/gtest.h>

TEST(AdapterInterface, NamesTheMachinesInterfaceOnlyWhenThereIsOne)
{
    const struct {
        const char* adapter;
        std::optional<std::string> interface;
    } cases[] = {
        {"lo", "lo"},
        {"lo (127.0.0.1, ::1)", "lo"},
        {"Intel(R) Ethernet Connection I219-LM", std::nullopt},
        {"no-such-interface0 (192.0.2.9)", std::nullopt},
        {"", std::nullopt},
        {" (192.0.2.9)", std::nullopt},
        {"a-name-longer-than-any-interface-name", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.interface, AdapterInterface::Of(c.adapter)) << c.adapter;
}
