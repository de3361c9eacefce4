// The host command word's change to the simulated system file.
#include "app/HostSystemFile.h"
#include "sim/SimSystem.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

// Sets an environment variable for one scope, or unsets it for nullopt.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string TextOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(HostSystemFile, NamesTheFileTheStandInLibrariesUse)
{
    const struct {
        std::optional<std::string> named, state, home;
    } cases[] = {
        {"/x/system.json", "/state", "/home/u"},
        {"", "/state", "/home/u"},
        {std::nullopt, "/state", "/home/u"},
        {std::nullopt, "", "/home/u"},
        {std::nullopt, std::nullopt, "/home/u"},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        ScopedVariable named("QVSIM_SYSTEM", c.named);
        ScopedVariable state("XDG_STATE_HOME", c.state);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(SimSystem::Path(), HostSystemFile::Path());
    }
}

TEST(HostSystemFile, AddsTheHostObjectKeepingEverythingElse)
{
    TempSystem system;
    nlohmann::ordered_json before = system.Read();
    const auto result = HostSystemFile::Take(system.systemPath(), {"lo", "eth0"});
    EXPECT_EQ(HostSystemFile::Outcome::Added, result.outcome);
    EXPECT_EQ("Host mode: the simulated system file '" + system.systemPath() +
                  "' now takes this machine's adapters and discovers cameras through lo, eth0.",
              result.text);
    before["host"] = {{"adapters", true}, {"discovery", {{"interfaces", {"lo", "eth0"}}}}};
    EXPECT_EQ(before, system.Read());
    // The libraries take it as it is.
    EXPECT_TRUE(SimSystem::Open().ok()) << SimSystem::Open().problem();
}

TEST(HostSystemFile, LeavesAFileWithAHostObjectOrOneItCannotTakeAsItIs)
{
    TempSystem system;
    const struct {
        std::string text;
        HostSystemFile::Outcome outcome;
        std::string said;
    } cases[] = {
        {R"({"host": {"adapters": false}})", HostSystemFile::Outcome::AlreadyHost, "has a host object already"},
        {R"({"driver": {)", HostSystemFile::Outcome::Failed, "it is no JSON object"},
        {R"([1, 2])", HostSystemFile::Outcome::Failed, "it is no JSON object"},
    };
    for (const auto& c : cases) {
        const std::string path = system.MakeFile("case.json", c.text);
        const auto result = HostSystemFile::Take(path, {"lo"});
        EXPECT_EQ(c.outcome, result.outcome) << c.text;
        EXPECT_NE(std::string::npos, result.text.find(c.said)) << result.text;
        EXPECT_EQ(c.text, TextOf(path)) << "the file was changed";
    }
    const auto missing = HostSystemFile::Take(system.folder() + "/none/system.json", {"lo"});
    EXPECT_EQ(HostSystemFile::Outcome::Failed, missing.outcome);
    EXPECT_NE(std::string::npos, missing.text.find("cannot be read: No such file or directory")) << missing.text;
}

TEST(HostSystemFile, ReplacesAHostMemberThatIsNoObject)
{
    TempSystem system;
    const std::string path = system.MakeFile("case.json", R"({"host": true, "devices": []})");
    EXPECT_EQ(HostSystemFile::Outcome::Added, HostSystemFile::Take(path, {}).outcome);
    const auto document = nlohmann::ordered_json::parse(TextOf(path));
    EXPECT_EQ(R"({"host":{"adapters":true,"discovery":{"interfaces":[]}},"devices":[]})", document.dump());
}
