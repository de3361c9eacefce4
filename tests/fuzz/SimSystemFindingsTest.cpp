// Faults the fuzzer found in the simulated system file's loader; each input is also kept in
// corpus/sim_system, where the replay test runs it through both libraries.
#include "sim/SimSystem.h"
#include "tests/support/TempSystem.h"
#include "sim/TransportLayerSim.h"

#include "qvsdk/TransportLayerApi.h"

#include <gtest/gtest.h>

#include <cstdint>

using Json = nlohmann::ordered_json;
using namespace TransportLayerApi;

// Each file is valid JSON but holds a member of the wrong kind, or a fault code outside the signed
// 32-bit range (4294967295 is above INT32_MAX, -2147483649 is one below INT32_MIN).
TEST(SimSystemFindings, MembersOfAKindTheLibrariesCannotReadAreRefusedAndNeverActedOn)
{
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {R"({"adapters": [{"name": 5}]})", "an adapter's \"name\" is not a text"},
        {R"({"adapters": [{"name": "Port 1", "guid": null}]})", "an adapter's \"guid\" is not a text"},
        {R"({"adapters": [{"filterEnabled": "yes"}]})", "an adapter's \"filterEnabled\" is not a boolean"},
        {R"({"driver": {"installed": 1}})", "the driver's \"installed\" is not a boolean"},
        {R"({"quirks": {"unterminatedTexts": 1}})", "the quirk \"unterminatedTexts\" is not a boolean"},
        {R"({"faults": {"TLIQV_InstallDriver": 4294967295}})", "the fault of \"TLIQV_InstallDriver\" does not fit in 32 bits"},
        {R"({"faults": {"TLIQV_InstallDriver": -2147483649}})", "the fault of \"TLIQV_InstallDriver\" does not fit in 32 bits"},
    };
    for (const auto& c : cases) {
        TempSystem scratch;
        scratch.MakeFile("system.json", c.text);
        const SimSystem system = SimSystem::Open();
        EXPECT_FALSE(system.ok()) << c.text;
        EXPECT_NE(std::string::npos, system.problem().find(c.problem)) << system.problem();
        // Nothing from a refused file takes effect, not even the entries it names.
        EXPECT_FALSE(system.quirk("unterminatedTexts")) << c.text;
        EXPECT_FALSE(system.fault("TLIQV_InstallDriver").has_value()) << c.text;

        // A library built over a refused file must still answer the error-text size query.
        TransportLayerSim library;
        size_t size = 0;
        EXPECT_EQ(GC_ERR_SUCCESS, library.lastError(nullptr, nullptr, &size)) << c.text;
        // Neither the loader nor the library may write back the refused file.
        EXPECT_EQ(c.text, scratch.ReadText());
    }
}

// INT32_MIN, INT32_MAX and -1 must come back exactly, for example -2147483648 neither clamped nor
// turned positive.
TEST(SimSystemFindings, FaultCodesAtTheEdgesOf32BitsAreInjectedUnchanged)
{
    for (const int64_t code : {int64_t{INT32_MIN}, int64_t{INT32_MAX}, int64_t{-1}}) {
        TempSystem scratch(Json{{"faults", {{"TLIQV_RemoveDriver", code}}}});
        const SimSystem system = SimSystem::Open();
        ASSERT_TRUE(system.ok()) << system.problem();
        EXPECT_EQ(code, system.fault("TLIQV_RemoveDriver"));
    }
}

// The three files have no driver and no adapters, an empty adapter list, or an empty driver.
TEST(SimSystemFindings, AFileWithoutDriverOrAdaptersStaysReadableThroughInstallAndRemove)
{
    for (const Json& document : {Json::object(), Json{{"adapters", Json::array()}}, Json{{"driver", Json::object()}}}) {
        TempSystem scratch(document);
        TransportLayerSim library;
        // Before installation there is no driver to remove.
        EXPECT_EQ(GC_ERR_NOT_AVAILABLE, library.removeDriver("qv_gigecapture")) << document << ": nothing to remove";
        const std::string inf = scratch.MakeFile("drv/qvgigecapture.inf");
        EXPECT_EQ(GC_ERR_SUCCESS, library.installDriver(inf.c_str(), nullptr, 0)) << document;
        const SimSystem installed = SimSystem::Open();
        ASSERT_TRUE(installed.ok()) << installed.problem();
        // Installation creates the adapter list when the file lacks one, and leaves it empty.
        EXPECT_EQ(Json::array(), installed.data()["adapters"]);
        EXPECT_EQ(GC_ERR_SUCCESS, library.removeDriver("qv_gigecapture")) << document;
        // After removal the file must still be one the loader accepts.
        EXPECT_TRUE(SimSystem::Open().ok()) << scratch.ReadText();
    }
}
