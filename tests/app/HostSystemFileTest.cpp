// The host command word's change to the simulated system file.
#include "app/HostSystemFile.h"
#include "sim/SimSystem.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <unistd.h>

namespace {

// Sets an environment variable for one scope, or unsets it for nullopt.
class ScopedVariable {
public:
    // Records the old value before the change so that the destructor can put it back.
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Points at the caller's string, which must outlive this object; the tests pass literals.
    const char* name_;
    // Empty when the variable was unset at construction, so that the destructor unsets it again.
    std::optional<std::string> old_;
};

std::string TextOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    // Copies the whole file through its stream buffer, so that the tests can compare bytes with
    // what was written.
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
    // The cases take away one source after another: a named QVSIM_SYSTEM, then an empty one, then
    // XDG_STATE_HOME set, empty and unset, and finally no HOME. In each case both functions must
    // name the same file.
    for (const auto& c : cases) {
        ScopedVariable named("QVSIM_SYSTEM", c.named);
        ScopedVariable state("XDG_STATE_HOME", c.state);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(SimSystem::Path(), HostSystemFile::Path());
    }
}

TEST(HostSystemFile, AddsHostModeDiscoveringThroughEveryAdapterThatIsUpKeepingEverythingElse)
{
    TempSystem system;
    nlohmann::ordered_json before = system.Read();
    // lo and eth0 are passed as the adapters that are up; a file with no host object gets one
    // whose discovery list is "up".
    const auto result = HostSystemFile::Take(system.systemPath(), {"lo", "eth0"});
    EXPECT_EQ(HostSystemFile::Outcome::Added, result.outcome);
    EXPECT_EQ("Host mode: the simulated system file '" + system.systemPath() +
                  "' now takes this machine's adapters and discovers cameras through every adapter that is up, at "
                  "each rescan.",
              result.text);
    // The expected document is the old one plus the host object; nothing else may differ.
    before["host"] = {{"adapters", true}, {"discovery", {{"interfaces", "up"}}}};
    EXPECT_EQ(before, system.Read());
    // The libraries take it as it is.
    EXPECT_TRUE(SimSystem::Open().ok()) << SimSystem::Open().problem();
}

// A list an earlier run of the word wrote is the interfaces that were up then, in index
// order. Only one that is exactly what is up now is taken for such a list: anything else
// may be a user's choice of where to send discovery broadcasts, and stays.
TEST(HostSystemFile, AHostObjectStaysUnlessItsListIsWhatAnEarlierRunWrote)
{
    using Json = nlohmann::ordered_json;
    const std::vector<std::string> upNow{"lo", "eth0"};
    const struct {
        Json host;
        HostSystemFile::Outcome outcome;
        Json interfacesAfter;
        std::string said;
    } cases[] = {
        {{{"adapters", true}, {"discovery", {{"interfaces", {"lo", "eth0"}}}}},
         HostSystemFile::Outcome::Moved, "up",
         "listed the adapters that were up when host mode was switched on (lo, eth0); it now discovers cameras "
         "through every adapter that is up at each rescan."},
        {{{"adapters", true}, {"discovery", {{"interfaces", {"lo", "eth0"}}, {"timeoutMs", 800}}}},
         HostSystemFile::Outcome::Moved, "up", "it now discovers cameras through every adapter that is up"},
        {{{"adapters", true}, {"discovery", {{"interfaces", {"lo"}}}}},
         HostSystemFile::Outcome::AlreadyHost, {"lo"},
         "left as it is. Its discovery list leaves out eth0, which are up: cameras behind them are not searched for "
         "(\"interfaces\": \"up\" searches every adapter that is up)."},
        {{{"adapters", true}, {"discovery", {{"interfaces", {"eth0", "lo"}}}}},
         HostSystemFile::Outcome::AlreadyHost, {"eth0", "lo"}, "has a host object already; it is left as it is."},
        {{{"adapters", true}, {"discovery", {{"interfaces", {"lo", "eth0", "eth1"}}}}},
         HostSystemFile::Outcome::AlreadyHost, {"lo", "eth0", "eth1"}, "left as it is."},
        {{{"adapters", true}, {"discovery", {{"interfaces", "up"}}}},
         HostSystemFile::Outcome::AlreadyHost, "up", "left as it is."},
        {{{"adapters", false}}, HostSystemFile::Outcome::AlreadyHost, nullptr, "left as it is."},
    };
    // Only a list equal to upNow, in the same order, is Moved. A subset, a reordering, a longer
    // list, the string "up", or a host without discovery stays AlreadyHost. For a subset, the
    // message names the up adapters it leaves out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.dump());
        Json document = Json::parse(R"({"driver": {"installed": true}, "adapters": []})");
        document["host"] = c.host;
        TempSystem system(document);
        const std::string before = system.ReadText();
        const auto result = HostSystemFile::Take(system.systemPath(), upNow);
        EXPECT_EQ(c.outcome, result.outcome);
        EXPECT_NE(std::string::npos, result.text.find(c.said)) << result.text;
        const Json after = system.Read();
        // value() with defaults makes a missing discovery or interfaces read as null, which
        // matches the nullptr expected in the last case.
        EXPECT_EQ(c.interfacesAfter, after["host"].value("discovery", Json::object()).value("interfaces", Json()));
        if (c.outcome == HostSystemFile::Outcome::AlreadyHost) {
            // AlreadyHost must leave the file's bytes unchanged, not merely an equal document.
            EXPECT_EQ(before, system.ReadText()) << "the file was changed";
        } else {
            Json expected = c.host;
            // For Moved, only interfaces changes; other discovery fields such as timeoutMs stay.
            expected["discovery"]["interfaces"] = "up";
            EXPECT_EQ(expected, after["host"]) << "only the list changes";
        }
    }
}

// The word reads the file with the libraries' own code: what they refuse, it refuses with
// the same reason, and leaves as it is.
TEST(HostSystemFile, AFileTheLibrariesRefuseIsLeftUntouchedWithTheirReason)
{
    TempSystem system;
    const struct {
        std::string text;
        std::string said;
    } cases[] = {
        {R"({"driver": {)", "it is malformed: [json.exception.parse_error"},
        {R"([1, 2])", "it is malformed: the top level is not an object"},
        {R"({"host": true, "devices": []})", "it is malformed: \"host\" is not an object"},
        {std::string(200000, '[') + std::string(200000, ']'), "it is malformed: nested deeper than 64 levels"},
        {std::string("{\"host\": {}}\0{}", 15), "it is malformed: a NUL byte at offset 12"},
    };
    // The texts are: cut short, an array at the top, a host that is not an object, nesting past 64
    // levels, and a NUL byte after a complete object. {"host": {}} is 12 bytes, so the NUL sits at
    // offset 12, and the length 15 keeps it and the {} after it in the string.
    for (const auto& c : cases) {
        const std::string path = system.MakeFile("case.json", c.text);
        const auto result = HostSystemFile::Take(path, {"lo"});
        EXPECT_EQ(HostSystemFile::Outcome::Failed, result.outcome) << c.said;
        EXPECT_EQ(0u, result.text.find("Cannot switch the simulated system file '" + path + "' to host mode: "))
            << result.text;
        EXPECT_NE(std::string::npos, result.text.find(c.said)) << result.text;
        EXPECT_EQ(c.text, TextOf(path)) << "the file was changed";
        ::setenv("QVSIM_SYSTEM", path.c_str(), 1);
        EXPECT_NE(std::string::npos, SimSystem::Open().problem().find(c.said.substr(3))) << "as the libraries say";
    }
    // A path inside a folder that does not exist fails on reading, with the system's error text.
    const auto missing = HostSystemFile::Take(system.folder() + "/none/system.json", {"lo"});
    EXPECT_EQ(HostSystemFile::Outcome::Failed, missing.outcome);
    EXPECT_NE(std::string::npos, missing.text.find("it cannot be read: No such file or directory")) << missing.text;
}

// The name an earlier version of the word wrote through (path.tmp.<pid>): the write goes to
// a file of its own.
TEST(HostSystemFile, ALinkPlantedUnderATemporaryNameIsNeverWrittenThrough)
{
    TempSystem system;
    const std::string victim = system.MakeFile("victim.txt", "untouched");
    // Links under both the plain .tmp name and the .tmp.<pid> name point at the victim. The word
    // must still update the system file and leave the victim's text as it was.
    for (const std::string& name : {system.systemPath() + ".tmp", system.systemPath() + ".tmp." + std::to_string(::getpid())})
        ASSERT_EQ(0, ::symlink(victim.c_str(), name.c_str()));
    EXPECT_EQ(HostSystemFile::Outcome::Added, HostSystemFile::Take(system.systemPath(), {"lo"}).outcome);
    EXPECT_EQ("untouched", TextOf(victim));
    EXPECT_EQ("up", system.Read()["host"]["discovery"]["interfaces"]);
}

TEST(HostSystemFile, NamesThatAreNoTextAreShownEscaped)
{
    TempSystem system;
    nlohmann::ordered_json document = system.Read();
    // A host object with a discovery list that holds lo and leaves out the second name that is up.
    document["host"] = {{"discovery", {{"interfaces", {"lo"}}}}};
    system.Write(document);
    // The second name ends in the byte 0xFF, which is no text, so the message must show it as
    // \xFF.
    const auto result = HostSystemFile::Take(system.systemPath(), {"lo", "bad\xff"});
    EXPECT_EQ(HostSystemFile::Outcome::AlreadyHost, result.outcome);
    EXPECT_NE(std::string::npos, result.text.find("leaves out bad\\xFF, which are up")) << result.text;
}
