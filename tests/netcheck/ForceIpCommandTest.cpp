// kestrine-check --force-ip: arguments it refuses with exit status 2, before anything is sent
// (the refusals of addresses behind a real adapter: tests/host/ForceIpTest.cpp).
#include "cli/ForceIpCommand.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(ForceIpCommand, BadArgumentsEndWithStatusTwoAndSayWhy)
{
    // Each case pairs the arguments with a piece of text the error stream must contain. The first
    // four cases have the wrong number of arguments or an `--interface` with no name after it, and
    // get the usage text. The rest have the right shape but a value that is refused.
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--force-ip", "02:00:5e:00:53:07", "192.0.2.50/24"}, "usage: "},
        {{"--force-ip", "02:00:5e:00:53:07", "--interface", "lo"}, "usage: "},
        {{"--force-ip", "02:00:5e:00:53:07", "192.0.2.50/24", "--interface", "lo", "extra"}, "usage: "},
        {{"--force-ip", "02:00:5e:00:53:07", "192.0.2.50/24", "--interface"}, "usage: "},
        {{"--force-ip", "camera", "192.0.2.50/24", "--interface", "lo"}, "'camera' is no MAC address"},
        {{"--force-ip", "02:00:5e:00:53:07", "192.0.2.50", "--interface", "lo"}, "'192.0.2.50' is no address with"},
        {{"--force-ip", "00:00:00:00:00:00", "192.0.2.50/24", "--interface", "lo"}, "is no camera's own MAC address"},
        {{"--force-ip", "02:00:5e:00:53:07", "127.0.0.5/8", "--interface", "lo"}, "no address a camera can have"},
        {{"--force-ip", "02:00:5e:00:53:07", "192.0.2.50/24", "--interface", "lo"}, "outside the adapter's network"},
        {{"--force-ip", "02:00:5e:00:53:07", "192.0.2.50/24", "--interface", "no-such-if0"},
         "no network interface named 'no-such-if0'"},
    };
    // The streams are made fresh for each case, so the text of one case can't satisfy the next.
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        // The expected text is printed when the status is wrong, so the log shows which case
        // failed.
        EXPECT_EQ(ForceIpCommand::kBadArguments, ForceIpCommand::Run(c.arguments, out, err)) << c.says;
        // This is a substring search, so each `says` needs only the part of the message that tells
        // this refusal from the others.
        EXPECT_NE(std::string::npos, err.str().find(c.says)) << err.str();
        // A refusal writes only to the error stream, so nothing was reported as done.
        EXPECT_EQ("", out.str());
    }
}
