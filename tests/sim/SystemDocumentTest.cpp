// The simulated system file's text: what is refused, and what is written back.
#include "tests/sim/SimTestSupport.h"
#include "tests/support/TempSystem.h"

#include "sim/DemoSystem.h"
#include "sim/SimSystem.h"
#include "sysfile/SystemDocument.h"
#include "sim/TransportLayerSim.h"

#include "qvsdk/TransportLayerApi.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace SimTest;
using Json = nlohmann::ordered_json;

namespace {

// A document `levels` deep: the top-level object holds a member the libraries ignore, made
// of nested arrays.
std::string Nested(int levels, const std::string& inside = "")
{
    // The top object is one level and each bracket pair adds one, so Nested(3) is an object
    // holding [[]], three levels deep. An object passed as inside adds another level, which makes
    // Nested(63, object) 64 deep.
    return R"({"driver": {"installed": true}, "ignored": )" + std::string(static_cast<size_t>(levels - 1), '[') +
           inside + std::string(static_cast<size_t>(levels - 1), ']') + "}";
}

}  // namespace

TEST(SystemDocument, RefusedTextsFailEveryCallNamingTheFileAndTheReasonAndStayUntouched)
{
    // The strings with NUL bytes are built with explicit lengths so that the NUL stays in the
    // text: offset 2 follows "{}", and offset 15 follows the newline. The duplicate GUID is shared
    // by A and C, while B, which has none, is not counted.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {Nested(65), "nested deeper than 64 levels"},
        {Nested(100000), "nested deeper than 64 levels"},
        {std::string("{}\0{\"faults\": {\"TLIQV_InstallDriver\": -1}}", 41), "a NUL byte at offset 2"},
        {std::string("{\"driver\": {}}\n\0", 16), "a NUL byte at offset 15"},
        {"{} x", "expected end of input"},
        {"{}{}", "expected end of input"},
        {R"({"adapters": [{"name": "A", "guid": "{G}"}, {"name": "B"}, {"name": "C", "guid": "{G}"}]})",
         "two adapters have the GUID \"{G}\""},
        {"{\"driver\": {\"installed\": \xff}}", "\\xFF'"},
        {"{\"name\": \"caf\xe9\"}", "ill-formed UTF-8"},
    };
    for (const auto& c : cases) {
        TempSystem scratch;
        scratch.MakeFile("system.json", c.text);
        TransportLayerSim library;
        // A refused file fails the call with GC_ERR_IO instead of giving an installed state.
        EXPECT_EQ(TransportLayerApi::GC_ERR_IO, IsDriverInstalled(library)) << c.reason;
        const std::string error = LastError(library);
        EXPECT_TRUE(IsUtf8(error)) << error;
        EXPECT_NE(std::string::npos, error.find("simulated system file '" + scratch.systemPath() + "' is malformed"))
            << error;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        EXPECT_EQ(TransportLayerApi::GC_ERR_IO, SwitchFilter(library, 0, false)) << c.reason;
        // The install is refused even with its inf file present, so the refusal comes from the
        // system file.
        const std::string inf = scratch.MakeFile("drv/qvgigecapture.inf");
        EXPECT_EQ(TransportLayerApi::GC_ERR_IO, library.installDriver(inf.c_str(), nullptr, 0)) << c.reason;
        // The file must match byte for byte, since a refused text is never rewritten.
        EXPECT_EQ(c.text, scratch.ReadText()) << c.reason;
    }
}

TEST(SystemDocument, ErrorTextsShowBytesThatAreNoUtf8Escaped)
{
    TempSystem scratch;
    // The folder name holds a byte that is not UTF-8, and the file text "{]" is malformed, so the
    // error must quote the path.
    const std::string path = scratch.MakeFile("caf\xe9/system.json", "{]");
    ::setenv("QVSIM_SYSTEM", path.c_str(), 1);
    TransportLayerSim library;
    EXPECT_EQ(TransportLayerApi::GC_ERR_IO, IsDriverInstalled(library));
    const std::string error = LastError(library);
    EXPECT_TRUE(IsUtf8(error)) << error;
    EXPECT_NE(std::string::npos, error.find("/caf\\xE9/system.json' is malformed")) << error;

    ::setenv("QVSIM_SYSTEM", scratch.systemPath().c_str(), 1);
    EXPECT_NE(0, library.removeDriver("qv_\xff"));
    EXPECT_EQ("unknown driver 'qv_\\xFF'", LastError(library));
}

TEST(SystemDocument, AcceptedTextsRoundTripThroughAWriteWithoutLosingContent)
{
    // The written file must equal the parsed input plus the install's changes, keeping members the
    // libraries ignore, such as "x", "host" and "extra", with their values.
    const std::string cases[] = {
        Nested(63, R"({"kept": "yes"})"),  // 64 levels, the deepest accepted
        "{\"driver\": {\"installed\": true}}\n \t\r\n",
        R"({"adapters": [{"name": "A", "guid": "{1}"}, {"name": "B"}, {"name": "C"}], "devices": [], "x": {"y": [1e15, -0, 0.5, "é\u00e9\/"]}})",
        R"({"driver": {"installed": true}, "host": {"adapters": false, "discovery": {"interfaces": ["lo", 5], "timeoutMs": "x"}}, "extra": [[[[{}]]]]})",
    };
    for (const auto& text : cases) {
        TempSystem scratch;
        scratch.MakeFile("system.json", text);
        TransportLayerSim library;
        const std::string inf = scratch.MakeFile("drv/qvgigecapture.inf");
        ASSERT_EQ(0, library.installDriver(inf.c_str(), nullptr, 0)) << LastError(library);
        // The install marks the driver installed, records the inf file, adds an empty adapters
        // array when none was there, and enables the filter of each adapter.
        Json expected = Json::parse(text);
        expected["driver"]["installed"] = true;
        expected["driver"]["infFiles"] = Json::array({inf});
        if (!expected.contains("adapters"))
            expected["adapters"] = Json::array();
        for (auto& adapter : expected["adapters"])
            adapter["filterEnabled"] = true;
        EXPECT_EQ(expected, scratch.Read()) << text;
    }
}

TEST(SystemDocument, AWrittenFileStaysWithinAFewTimesTheSizeOfTheFileRead)
{
    std::string wide = R"({"devices": [)";
    for (int i = 0; i < 500; ++i)
        wide += std::string(i ? "," : "") + R"({"serial":"S","interfaces":["{1}"],"n":[1e15,1e15]})";
    wide += "], \"top\": [1e15,1e15,1e15,1e15]}";
    // Deep nesting, deep nesting with a value inside, a wide list of repeated entries, and the
    // empty object.
    const std::string cases[] = {Nested(64), Nested(64, "1"), wide, "{}"};
    for (const auto& text : cases) {
        TempSystem scratch;
        scratch.MakeFile("system.json", text);
        SimSystem system = SimSystem::OpenForChange();
        ASSERT_TRUE(system.save()) << system.problem();
        // The bound is six times the input plus 64, e.g. 76 bytes for "{}" of 2 bytes.
        EXPECT_LE(scratch.ReadText().size(), 6 * text.size() + 64) << text.substr(0, 80);
    }
}

TEST(SystemDocument, TheTopLevelAndEachEntryAreWrittenOnALineOfTheirOwn)
{
    const std::string text = SystemDocument::Text(Json::parse(DemoSystem::Json()));
    std::istringstream lines(text);
    int entries = 0;
    for (std::string line; std::getline(lines, line);) {
        // No line of the writer's layout is indented by more than four spaces.
        EXPECT_LE(line.find_first_not_of(' '), 4u) << line;
        // An entry is a line that starts with four spaces and {"; the demo system yields six of
        // them.
        entries += line.rfind("    {\"", 0) == 0;
    }
    EXPECT_EQ(6, entries) << text;
    // A whole adapter entry, filterEnabled included, must stand on a single line ending in a
    // comma.
    EXPECT_NE(std::string::npos,
              text.find(R"(    {"name": "Onboard Gigabit Network Connection", "guid": "{6B29FC40-CA47-1067-B31D-00DD010662DA}", "filterEnabled": true},)"))
        << text;
}
