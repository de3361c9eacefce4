// The stand-in transport-layer library, loaded and resolved exactly as the program does.
#include "tests/support/TempSystem.h"

#include "driver/TransportLayer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace TransportLayerApi;

namespace {

// Each test gets its own scratch system and its own TransportLayer. system is declared first, so
// it is built before library and destroyed after it.
class TransportLayerSim : public testing::Test {
protected:
    void SetUp() override
    {
        // Load answers an empty text on success.
        ASSERT_TRUE(library.Load().empty());
        ASSERT_TRUE(library.ResolveEntryPoints());
        // Its result is ignored, since no binding list may exist yet.
        library.deleteBindingList(0, 0);
    }

    // The first call, with null pointers, asks only for the size; the second fills a buffer of
    // that size. c_str cuts the text at its first NUL, dropping the terminator.
    std::string LastError()
    {
        size_t size = 0;
        EXPECT_EQ(0, library.gcGetLastError(nullptr, nullptr, &size));
        std::string text(size, '\0');
        int32_t code = 0;
        EXPECT_EQ(0, library.gcGetLastError(&code, text.data(), &size));
        return text.c_str();
    }

    uint64_t CreateList()
    {
        // Preset to 99 so that a call which never writes the count shows up.
        uint64_t count = 99;
        EXPECT_EQ(0, library.createBindingList("qv_gigecapture", &count, 0, 0));
        return count;
    }

    bool Installed()
    {
        // Preset to 7, a value that neither answer writes.
        uint8_t installed = 7;
        EXPECT_EQ(0, library.isDriverInstalled("qv_gigecapture", &installed, 0, 0));
        return installed != 0;
    }

    TempSystem system;
    TransportLayer library;
};

}  // namespace

TEST_F(TransportLayerSim, TextsFollowTheSizeProtocol)
{
    ASSERT_EQ(3u, CreateList());
    const std::string name = "Onboard Gigabit Network Connection";
    size_t size = 0;
    // A null buffer asks for the size, which counts the terminating NUL: the 34 characters of the
    // name give 35.
    EXPECT_EQ(0, library.queryBindingInfo(0, BINDING_INFO_ADAPTER_NAME, nullptr, nullptr, &size));
    EXPECT_EQ(name.size() + 1, size);

    std::string small(name.size(), 'x');
    size = small.size();
    // The buffer is 34 bytes, one short. The call fails, still reports 35, and must not write a
    // partial name.
    EXPECT_EQ(GC_ERR_BUFFER_TOO_SMALL, library.queryBindingInfo(0, BINDING_INFO_ADAPTER_NAME, nullptr, small.data(), &size));
    EXPECT_EQ(name.size() + 1, size);
    EXPECT_EQ(std::string(name.size(), 'x'), small) << "a buffer too small is left alone";
    EXPECT_NE(std::string::npos, LastError().find("too small"));

    std::string exact(name.size() + 1, 'x');
    // size still holds 35 from the failed call, exactly the buffer's length.
    EXPECT_EQ(0, library.queryBindingInfo(0, BINDING_INFO_ADAPTER_NAME, nullptr, exact.data(), &size));
    EXPECT_EQ(name, exact.c_str());

    uint8_t enabled = 9;
    size = 1;
    EXPECT_EQ(0, library.queryBindingInfo(2, BINDING_INFO_ENABLED, nullptr, &enabled, &size));
    EXPECT_EQ(0, enabled);
    size = 64;
    std::string guid(64, '\0');
    // A size of 64 is larger than the GUID needs and is accepted.
    EXPECT_EQ(0, library.queryBindingInfo(2, BINDING_INFO_ADAPTER_GUID, nullptr, guid.data(), &size));
    EXPECT_EQ("{9A1C1E2B-5D7F-4E21-8C3A-2F4B6D8E0A12}", std::string(guid.c_str()));
}

TEST_F(TransportLayerSim, BindingListMisuseFailsWithItsCodeAndText)
{
    size_t size = 0;
    // No binding list exists yet, so queries are refused.
    EXPECT_EQ(GC_ERR_NOT_INITIALIZED, library.queryBindingInfo(0, 0, nullptr, nullptr, &size));
    ASSERT_EQ(3u, CreateList());
    uint64_t count = 0;
    // A second list cannot be created while the first exists.
    EXPECT_EQ(GC_ERR_RESOURCE_IN_USE, library.createBindingList("qv_gigecapture", &count, 0, 0));
    const struct {
        uint64_t binding;
        int32_t id;
        int32_t code;
        const char* text;
    } cases[] = {
        {3, BINDING_INFO_ADAPTER_NAME, GC_ERR_INVALID_INDEX, "binding index 3 is out of range"},
        {UINT64_MAX, BINDING_INFO_ENABLED, GC_ERR_INVALID_INDEX, "out of range"},
        {0, 1, GC_ERR_INVALID_ID, "unknown binding info id 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, library.queryBindingInfo(c.binding, c.id, nullptr, nullptr, &size)) << c.text;
        EXPECT_NE(std::string::npos, LastError().find(c.text)) << LastError();
    }
    // A null size pointer is refused before the id or index is looked at.
    EXPECT_EQ(GC_ERR_INVALID_PARAMETER, library.queryBindingInfo(0, 0, nullptr, nullptr, nullptr));
    const uint8_t on = 1;
    // Only the enabled flag can be configured; asking to set the name is refused by its id.
    EXPECT_EQ(GC_ERR_INVALID_ID, library.configureBindingPath(0, BINDING_INFO_ADAPTER_NAME, &on, 1));
    // The enabled flag takes exactly one byte, so a size of 4 is refused.
    EXPECT_EQ(GC_ERR_INVALID_PARAMETER, library.configureBindingPath(0, BINDING_INFO_ENABLED, &on, 4));
}

TEST_F(TransportLayerSim, InstallRemoveAndConfigurePersistInTheSystemFile)
{
    EXPECT_EQ(GC_ERR_INVALID_PARAMETER, library.removeDriver("other", 0, 0));
    EXPECT_NE(std::string::npos, LastError().find("unknown driver 'other'"));
    ASSERT_EQ(0, library.removeDriver("qv_gigecapture", 0, 0));
    EXPECT_FALSE(Installed());
    // With the driver removed, a new list holds no bindings.
    EXPECT_EQ(0u, CreateList()) << "no bindings without the driver";
    EXPECT_EQ(GC_ERR_NOT_AVAILABLE, library.removeDriver("qv_gigecapture", 0, 0));

    const std::string missing = system.folder() + "/nowhere/qvgigecapture.inf";
    // A missing inf file fails the install, and the error text must name its path.
    EXPECT_EQ(GC_ERR_NOT_AVAILABLE, library.installDriver(missing.c_str(), nullptr, 0, 0, 0));
    EXPECT_NE(std::string::npos, LastError().find(missing));
    EXPECT_FALSE(Installed());

    auto document = system.Read();
    // Adapter 1 loses its filter state, so the install can show which value it gives a state that
    // is absent.
    document["adapters"][1].erase("filterEnabled");
    system.Write(document);
    const std::string main = system.MakeFile("drv/qvgigecapture.inf");
    const std::string other = system.MakeFile("drv/extra.inf");
    const char* others[] = {other.c_str()};
    ASSERT_EQ(0, library.installDriver(main.c_str(), others, 1, 0, 0));
    EXPECT_TRUE(Installed());
    document = system.Read();
    // The inf files are stored in order: the main one first, then the others.
    EXPECT_EQ(nlohmann::ordered_json::array({main, other}), document["driver"]["infFiles"]);
    EXPECT_EQ(true, document["adapters"][1]["filterEnabled"]);
    EXPECT_EQ(false, document["adapters"][2]["filterEnabled"]) << "a state that exists is kept";

    // The list created after the removal held no bindings, so it is deleted and built again.
    library.deleteBindingList(0, 0);
    ASSERT_EQ(3u, CreateList());
    const uint8_t on = 1;
    struct stat before {};
    ::stat(system.systemPath().c_str(), &before);
    // before was taken just above; comparing inodes shows whether the file was replaced or
    // rewritten in place.
    ASSERT_EQ(0, library.configureBindingPath(2, BINDING_INFO_ENABLED, &on, 1));
    EXPECT_EQ(true, system.Read()["adapters"][2]["filterEnabled"]);
    struct stat after {};
    ::stat(system.systemPath().c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino) << "the file is replaced by rename, never rewritten in place";
}

TEST_F(TransportLayerSim, InjectedFaultsAnswerTheirCodeWithoutActing)
{
    const std::string main = system.MakeFile("drv/qvgigecapture.inf");
    ASSERT_EQ(3u, CreateList());
    const uint8_t off = 0;
    uint8_t byte = 0;
    uint64_t count = 0;
    size_t size = 0;
    const struct {
        const char* function;
        std::function<int32_t()> call;
    } cases[] = {
        {"TLIQV_InstallDriver", [&] { return library.installDriver(main.c_str(), nullptr, 0, 0, 0); }},
        {"TLIQV_RemoveDriver", [&] { return library.removeDriver("qv_gigecapture", 0, 0); }},
        {"TLIQV_IsDriverInstalled", [&] { return library.isDriverInstalled("qv_gigecapture", &byte, 0, 0); }},
        {"TLIQV_CreateBindingList", [&] { return library.createBindingList("qv_gigecapture", &count, 0, 0); }},
        {"TLIQV_DeleteBindingList", [&] { return library.deleteBindingList(0, 0); }},
        {"TLIQV_QueryBindingInfo", [&] { return library.queryBindingInfo(0, 0, nullptr, nullptr, &size); }},
        {"TLIQV_ConfigureBindingPath", [&] { return library.configureBindingPath(0, BINDING_INFO_ENABLED, &off, 1); }},
    };
    for (const auto& c : cases) {
        auto document = system.Read();
        // Each round replaces the whole faults object, so only the function under test is faulted.
        document["faults"] = {{c.function, -1099}};
        // Adapter 0 is switched on so that a ConfigureBindingPath that acted, switching it off,
        // would show in the comparison below.
        document["adapters"][0]["filterEnabled"] = true;
        system.Write(document);
        EXPECT_EQ(-1099, c.call()) << c.function;
        EXPECT_EQ(std::string("injected fault: ") + c.function + " answers -1099", LastError());
        // The document, including the faults object, must read back exactly as written.
        EXPECT_EQ(document, system.Read()) << c.function << " acted despite its fault";
    }
    auto document = system.Read();
    // Faulting GCGetLastError itself makes even a size query answer the injected code.
    document["faults"] = {{"GCGetLastError", -1001}};
    system.Write(document);
    EXPECT_EQ(-1001, library.gcGetLastError(nullptr, nullptr, &size));
}

TEST_F(TransportLayerSim, MalformedFileFailsEveryCallWithAClearTextAndStaysUntouched)
{
    // The JSON is cut off in the middle of a literal, so parsing fails.
    const std::string broken = "{\"driver\": {\"installed\": tru";
    system.MakeFile("system.json", broken);
    uint8_t installed = 0;
    EXPECT_EQ(GC_ERR_IO, library.isDriverInstalled("qv_gigecapture", &installed, 0, 0));
    const std::string text = LastError();
    EXPECT_NE(std::string::npos, text.find(system.systemPath())) << text;
    EXPECT_NE(std::string::npos, text.find("malformed")) << text;
    const uint8_t on = 1;
    EXPECT_EQ(GC_ERR_IO, library.configureBindingPath(0, BINDING_INFO_ENABLED, &on, 1));
    EXPECT_EQ(GC_ERR_IO, library.removeDriver("qv_gigecapture", 0, 0));
    // Failing calls, including the two that would change the file, leave the broken text byte for
    // byte.
    EXPECT_EQ(broken, system.ReadText());
}

TEST_F(TransportLayerSim, TraceShowsEachCallWithItsArgumentsAndResult)
{
    // The trace is emptied first, so only the calls below appear in it.
    system.ClearTrace();
    uint8_t installed = 0;
    library.isDriverInstalled("qv_gigecapture", &installed, 0, 0);
    uint64_t count = 0;
    library.createBindingList("qv_gigecapture", &count, 0, 0);
    size_t size = 0;
    library.queryBindingInfo(1, 0, nullptr, nullptr, &size);
    std::string name(size, '\0');
    library.queryBindingInfo(1, 0, nullptr, name.data(), &size);
    uint8_t enabled = 0;
    size = 1;
    library.queryBindingInfo(2, 2, nullptr, &enabled, &size);
    library.installDriver(nullptr, nullptr, 0, 0, 0);
    // Each line shows the values after the call: the count 3, the size 38 (the 37 characters of
    // the adapter name plus its NUL), and the enabled byte 0. A null argument shows as null.
    EXPECT_EQ((std::vector<std::string>{
                  R"(TLIQV_IsDriverInstalled("qv_gigecapture", 1, 0, 0) = 0)",
                  R"(TLIQV_CreateBindingList("qv_gigecapture", 3, 0, 0) = 0)",
                  R"(TLIQV_QueryBindingInfo(1, 0, null, null, 38) = 0)",
                  R"(TLIQV_QueryBindingInfo(1, 0, null, "PCIe Dual Port GigE Vision Adapter #1", 38) = 0)",
                  R"(TLIQV_QueryBindingInfo(2, 2, null, 0, 1) = 0)",
                  R"(TLIQV_InstallDriver(null, null, 0, 0, 0) = -1009)",
              }),
              system.Trace());
}

TEST_F(TransportLayerSim, APathThatIsNoValidUtf8FailsTheInstallAndLeavesTheFile)
{
    // The bytes \xff\xfe are not valid UTF-8, so the path cannot be stored in the JSON file as
    // text.
    const std::string main = system.MakeFile("drv/\xff\xfeqvgigecapture.inf");
    const std::string before = system.ReadText();
    EXPECT_EQ(GC_ERR_IO, library.installDriver(main.c_str(), nullptr, 0, 0, 0));
    // The install fails at writing the file, and the file keeps its earlier text.
    EXPECT_NE(std::string::npos, LastError().find("cannot be written")) << LastError();
    EXPECT_EQ(before, system.ReadText());
}
