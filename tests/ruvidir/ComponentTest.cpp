/*
 * Tests the component wrappers against FakeDeviceManager, which records each library call as text
 * in fake->calls and can be told to make chosen calls fail, through script for scripted answers or
 * always for a failure on every call. Each test starts from a fresh fake holding a device "GX1",
 * together with the handles of its InterfaceGUID and Serial children. The tests check returned
 * values, the exact sequence of library calls, and, through CatchFrom, the type, code, origin and
 * message of each exception raised. They cover deferred handle validation, string reads with
 * growing buffers, translation dictionaries with their size bounds, and searches relative to a
 * locator's search base.
 */
#include "tests/ruvidir/Caught.h"
#include "tests/ruvidir/FakeDeviceManager.h"

#include "ruvidir/ComponentLocator.h"
#include "ruvidir/DuplicateText.h"
#include "ruvidir/EnumPropertyI.h"
#include "ruvidir/PellixRuvidirException.h"
#include "ruvidir/PropertyS.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qvPELLIX::ruvidir;

namespace {

using Dict = std::vector<std::pair<std::string, int>>;

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake is taken from Fresh before every test, so call lists and scripted failures from
        // earlier tests are not seen here.
        fake = &FakeDeviceManager::Fresh();
        device = fake->addDevice("GX1");
        guid = fake->child(device, "InterfaceGUID");
        serial = fake->child(device, "Serial");
    }

    // Formats a handle the way it appears in the recorded call text.
    std::string h(ComponentHandle handle) const { return std::to_string(handle); }
    // Binds by assignment, not through the handle constructor. Assignment makes no validation call
    // (see EmptyPropertiesMakeNoCallUntilUsed), so the call lists hold only the dictionary calls.
    EnumPropertyI<int> guidProperty() const
    {
        EnumPropertyI<int> property;
        property = guid;
        return property;
    }

    FakeDeviceManager* fake = nullptr;
    // -1 is the value these tests treat as "no component".
    ComponentHandle device = -1;
    ComponentHandle guid = -1;
    ComponentHandle serial = -1;
};

}  // namespace

// The size counts characters without the NUL, and the copy always gets one: "Serial" with size 6
// gives all six letters, size 3 gives "Ser", and a null text gives "". Copying stops at the text's
// own end, so "ab" with size 100 gives "ab".
TEST(DuplicateText, AlwaysEndsInNulAndCopiesAtMostTheSizeGiven)
{
    const struct {
        const char* text;
        size_t size;
        const char* expected;
    } cases[] = {
        {"Serial", 7, "Serial"}, {"Serial", 6, "Serial"}, {"Serial", 3, "Ser"},
        {"Serial", 0, ""},       {"ab", 100, "ab"},       {nullptr, 5, ""},
    };
    for (const auto& c : cases) {
        // The copy belongs to the caller and is released here with delete[].
        const std::unique_ptr<char[]> copy(duplicateText(c.text, c.size));
        EXPECT_STREQ(c.expected, copy.get()) << c.size;
    }
}

// Assigning a handle makes no call. Each isValid call asks the library with a second argument of
// 2, even for -1, whereas the handle constructors pass 1.
TEST_F(ComponentTest, EmptyPropertiesMakeNoCallUntilUsed)
{
    EnumPropertyI<int> empty;
    PropertyS text;
    text = serial;
    EXPECT_EQ(-1, empty.handle());
    EXPECT_EQ(serial, text.handle());
    EXPECT_TRUE(fake->calls.empty());
    EXPECT_FALSE(empty.isValid());
    EXPECT_TRUE(text.isValid());
    EXPECT_EQ((std::vector<std::string>{"DMR_ValidateHandle(-1, 2)", "DMR_ValidateHandle(" + h(serial) + ", 2)"}),
              fake->calls);
}

TEST_F(ComponentTest, ConstructorsWithAHandleCheckIt)
{
    // The handle is checked during construction, so -1 throws before the locator exists.
    const Caught e = CatchFrom([] { ComponentLocator locator(-1); });
    EXPECT_EQ(std::type_index(typeid(EComponentIDInvalid)), e.type);
    EXPECT_EQ("qvPELLIX::ruvidir::ComponentAccess::ComponentAccess (line: 810)", e.origin);
    EXPECT_EQ(std::vector<std::string>{"DMR_ValidateHandle(-1, 1)"}, fake->calls);

    // A device is a list, not a property, and the message names it.
    const Caught notProperty = CatchFrom([this] { Property property(device); });
    EXPECT_EQ(std::type_index(typeid(ENotAProperty)), notProperty.type);
    EXPECT_EQ("Component Device is not a property. Unable to perform property operation", notProperty.what);
    EXPECT_EQ("qvPELLIX::ruvidir::Property::Property (line: 2343)", notProperty.origin);
    EXPECT_EQ("InterfaceGUID", Property(guid).name());
}

TEST_F(ComponentTest, ReadAsksForTheValueText)
{
    PropertyS property;
    property = serial;
    EXPECT_EQ("GX1", property.read(0));
    EXPECT_EQ(std::vector<std::string>{"DMR_GetComponentString(" + h(serial) + ", 3, 0, 0)"}, fake->calls);
}

TEST_F(ComponentTest, StringLeftNullIsEmptyAndFailureIsRaisedAfterTheTextIsFreed)
{
    PropertyS property;
    property = serial;
    // The scripted answer succeeds but leaves the text pointer null, and read turns that into "".
    fake->script("DMR_GetComponentString", {{0}});
    EXPECT_EQ("", property.read(0));
    // The library fills the pointer and fails: the text must still be freed (the sanitizer
    // build reports a leak otherwise).
    fake->script("DMR_GetComponentString", {{-2021, true}});
    const Caught e = CatchFrom([&] { property.read(0); });
    EXPECT_EQ(-2021, e.code);
    EXPECT_EQ("qvPELLIX::ruvidir::ComponentAccess::compGetStringParam (line: 799)", e.origin);
}

TEST_F(ComponentTest, ReadSOffersTheSizeTheLibraryAsksFor)
{
    // 10000 characters do not fit the first 8192-byte offer. The library then asks for 10001, the
    // text plus its NUL, and the second call succeeds.
    fake->component(serial).value = std::string(10000, 's');
    EXPECT_EQ(std::string(10000, 's'), Property(serial).readS(0, "%s"));
    EXPECT_EQ((std::vector<std::string>{"DMR_ReadPropertyString(" + h(serial) + ", 8192, \"%s\", 0)",
                                        "DMR_ReadPropertyString(" + h(serial) + ", 10001, \"%s\", 0)"}),
              fake->callsOf("DMR_ReadPropertyString"));
}

// A library that keeps answering "too small" ends the loop at 16 MiB, or at once when it
// does not ask for more than it was offered.
TEST_F(ComponentTest, ReadSRetriesAreBounded)
{
    // Checks that readS raises buffer-too-small and returns how many read calls have been recorded
    // so far.
    const auto tooSmall = [this] {
        const Caught e = CatchFrom([this] { Property(serial).readS(); });
        EXPECT_EQ(std::type_index(typeid(EInputBufferTooSmall)), e.type);
        EXPECT_EQ("qvPELLIX::ruvidir::Property::readS (line: 2483)", e.origin);
        return fake->callsOf("DMR_ReadPropertyString").size();
    };
    // 16 MiB of characters plus the NUL needs 16,777,217 bytes, more than the bound allows, so no
    // second call follows the first.
    fake->component(serial).value = std::string(16 * 1024 * 1024, 's');
    EXPECT_EQ(1u, tooSmall());
    // Cleared because callsOf counts every call recorded since the last clear.
    fake->calls.clear();
    // Every answer is "too small", with no larger size asked for, so the loop stops after the
    // first call.
    fake->always("DMR_ReadPropertyString", -2031);
    EXPECT_EQ(1u, tooSmall());
}

TEST_F(ComponentTest, ReadSFailureIsRaisedWithItsOrigin)
{
    // Only the next read fails, with -2014, and its message names the property.
    fake->script("DMR_ReadPropertyString", {{-2014}});
    const Caught e = CatchFrom([this] { Property(serial).readS(3); });
    EXPECT_EQ("Value ID out of bounds for Serial", e.what);
    EXPECT_EQ("qvPELLIX::ruvidir::Property::readS (line: 2483)", e.origin);
}

TEST_F(ComponentTest, TranslationDictPairsTextsWithValuesInOrder)
{
    // The negative value -3 shows that values pass through unchanged.
    fake->component(guid).dictionary = {{"{A}", 7}, {"{B}", -3}};
    Dict out;
    guidProperty().getTranslationDict(out);
    EXPECT_EQ((Dict{{"{A}", 7}, {"{B}", -3}}), out);
    // The size call yields the count of 2. The dictionary is then fetched once, offering 8192
    // bytes per entry.
    EXPECT_EQ((std::vector<std::string>{"DMR_GetTranslationDictSize(" + h(guid) + ")",
                                        "DMR_GetTranslationDict(" + h(guid) + ", 8192, 2)"}),
              fake->calls);
}

TEST_F(ComponentTest, EmptyTranslationDictMakesOneCallWithCountZero)
{
    // The stale entry shows that the output is replaced, not appended to.
    Dict out{{"stale", 1}};
    guidProperty().getTranslationDict(out);
    EXPECT_TRUE(out.empty());
    // With a count of 0 the dictionary call is still made once and clears the output.
    EXPECT_EQ(std::vector<std::string>{"DMR_GetTranslationDict(" + h(guid) + ", 8192, 0)"},
              fake->callsOf("DMR_GetTranslationDict"));
}

TEST_F(ComponentTest, TranslationDictBuffersGrowSixfold)
{
    // The 50000-character text needs 50001 bytes. The offers grow sixfold, 8192, 49152, 294912,
    // and the third offer holds it.
    const std::string longText(50000, 'g');
    fake->component(guid).dictionary = {{"{A}", 1}, {longText, 2}};
    Dict out;
    guidProperty().getTranslationDict(out);
    EXPECT_EQ((Dict{{"{A}", 1}, {longText, 2}}), out);
    EXPECT_EQ((std::vector<std::string>{"DMR_GetTranslationDict(" + h(guid) + ", 8192, 2)",
                                        "DMR_GetTranslationDict(" + h(guid) + ", 49152, 2)",
                                        "DMR_GetTranslationDict(" + h(guid) + ", 294912, 2)"}),
              fake->callsOf("DMR_GetTranslationDict"));
}

TEST_F(ComponentTest, TranslationDictRetriesStopAt16MiB)
{
    fake->component(guid).dictionary = {{"{A}", 1}};
    // Endless "too small" answers give offers of 8192 up to 10616832. The next one, 63700992, is
    // above 16 MiB (16777216), so the fifth call is the last. The output keeps its old entry.
    fake->always("DMR_GetTranslationDict", -2031);
    Dict out{{"kept", 1}};
    const Caught e = CatchFrom([&] { guidProperty().getTranslationDict(out); });
    EXPECT_EQ(std::type_index(typeid(EInputBufferTooSmall)), e.type);
    EXPECT_EQ(-2031, e.code);
    EXPECT_EQ("qvPELLIX::ruvidir::EnumPropertyI<int>::getTranslationDict (line: 3247)", e.origin);
    EXPECT_EQ((Dict{{"kept", 1}}), out);
    const std::string prefix = "DMR_GetTranslationDict(" + h(guid) + ", ";
    EXPECT_EQ((std::vector<std::string>{prefix + "8192, 1)", prefix + "49152, 1)", prefix + "294912, 1)",
                                        prefix + "1769472, 1)", prefix + "10616832, 1)"}),
              fake->callsOf("DMR_GetTranslationDict"));
}

TEST_F(ComponentTest, TranslationDictOfACountTooLargeForMemoryIsRefusedWithoutAsking)
{
    // 40,000 entries of 8192 bytes each would already take more than the 256 MiB a round
    // may use.
    fake->component(guid).dictionary = Dict(40000, {"{A}", 1});
    Dict out;
    const Caught e = CatchFrom([&] { guidProperty().getTranslationDict(out); });
    EXPECT_EQ(std::type_index(typeid(EInputBufferTooSmall)), e.type);
    EXPECT_EQ("qvPELLIX::ruvidir::EnumPropertyI<int>::getTranslationDict (line: 3247)", e.origin);
    EXPECT_TRUE(fake->callsOf("DMR_GetTranslationDict").empty());
}

TEST_F(ComponentTest, TranslationDictFailuresKeepOutAndNameTheirOrigin)
{
    fake->component(guid).dictionary = {{"{A}", 1}};
    // Whether the dictionary call fails or the size call before it fails, the output keeps its
    // entry and the origin names the failing step.
    const struct {
        const char* function;
        int32_t code;
        const char* origin;
        const char* message;
    } cases[] = {
        {"DMR_GetTranslationDict", -2013, "qvPELLIX::ruvidir::EnumPropertyI<int>::getTranslationDict (line: 3247)",
         "The translation dictionary of InterfaceGUID is corrupted"},
        {"DMR_GetTranslationDictSize", -2015, "qvPELLIX::ruvidir::Property::dictSize (line: 2398)",
         "Translation dictionary has not been defined for property InterfaceGUID"},
    };
    for (const auto& c : cases) {
        fake->script(c.function, {{c.code}});
        Dict out{{"kept", 1}};
        const Caught e = CatchFrom([&] { guidProperty().getTranslationDict(out); });
        EXPECT_EQ(c.origin, e.origin);
        EXPECT_EQ(c.message, e.what);
        EXPECT_EQ((Dict{{"kept", 1}}), out);
    }
}

TEST_F(ComponentTest, FindComponentSearchesBelowTheSearchBase)
{
    const ComponentLocator locator(device);
    // Constructing the locator validates the device, and clearing the calls makes front() the
    // first search.
    fake->calls.clear();
    EXPECT_EQ(guid, locator.findComponent("InterfaceGUID"));
    EXPECT_EQ(-1, locator.findComponent("Missing"));
    // Entries lies under UserData, so the search from the device reaches into nested lists.
    EXPECT_EQ(fake->child(fake->child(device, "UserData"), "Entries"), locator.findComponent("Entries"));
    EXPECT_EQ("DMR_FindComponent(" + h(device) + ", \"InterfaceGUID\", 0, 2147483647)", fake->calls.front());

    fake->script("DMR_FindComponent", {{-2000}});
    const Caught e = CatchFrom([&] { locator.findComponent("Serial"); });
    // The failure concerns the search base: its name is the one in the message.
    EXPECT_EQ("Component Device is not a list. Unable to perform list operation", e.what);
    EXPECT_EQ("qvPELLIX::ruvidir::ComponentLocatorBase::findComponent (line: 1883)", e.origin);
}

TEST_F(ComponentTest, BindComponentTellsWhetherTheHandleFoundIsUsable)
{
    const ComponentLocator locator(device);
    PropertyS found;
    // On success the property is bound to the handle found. A miss returns false and sets -1,
    // which replaces the earlier binding.
    EXPECT_TRUE(locator.bindComponent(found, "Serial"));
    EXPECT_EQ(serial, found.handle());
    EXPECT_FALSE(locator.bindComponent(found, "Missing"));
    EXPECT_EQ(-1, found.handle());
}

TEST_F(ComponentTest, BindSearchBaseMovesTheSearchIntoTheNamedList)
{
    const ComponentHandle userData = fake->child(device, "UserData");
    ComponentLocator locator(device);
    fake->calls.clear();
    // An empty name returns the given handle without any call.
    EXPECT_EQ(device, locator.bindSearchBase(device, ""));
    EXPECT_TRUE(fake->calls.empty());
    // The list is searched with the arguments 12, 0, unlike findComponent's. Only searchBase
    // moves, while handle() stays on the device.
    EXPECT_EQ(userData, locator.bindSearchBase(device, "UserData"));
    EXPECT_EQ(device, locator.handle());
    EXPECT_EQ(userData, locator.searchBase());
    EXPECT_EQ(std::vector<std::string>{"DMR_FindComponent(" + h(device) + ", \"UserData\", 12, 0)"}, fake->calls);
    EXPECT_EQ(fake->child(userData, "ReconnectBehaviour"), locator.findComponent("ReconnectBehaviour"));
    // Passing a new base with an empty name moves handle() as well.
    EXPECT_EQ(userData, locator.bindSearchBase(userData, ""));
    EXPECT_EQ(userData, locator.handle());
}

TEST_F(ComponentTest, BindSearchBaseFailureNamesTheList)
{
    ComponentLocator locator(device);
    // The message keeps its trailing space, and a failed bind leaves the search base where it was.
    const Caught e = CatchFrom([&] { locator.bindSearchBase(device, "Foo"); });
    EXPECT_EQ(std::type_index(typeid(EComponentNotFound)), e.type);
    EXPECT_EQ("feature list 'Foo' is not available for this device ", e.what);
    EXPECT_EQ("qvPELLIX::ruvidir::ComponentLocatorBase::bindSearchBase (line: 1852)", e.origin);
    EXPECT_EQ(device, locator.searchBase());
}

TEST_F(ComponentTest, ChangedCounterAndTypeFailuresNameTheirOrigin)
{
    // Only the first counter read fails, so the next one returns the fake's counter of 12.
    fake->script("DMR_GetChangedCounter", {{-2021}});
    EXPECT_EQ("qvPELLIX::ruvidir::ComponentAccess::changedCounter (line: 889)",
              CatchFrom([this] { ComponentLocator(device).changedCounter(); }).origin);
    fake->counter = 12;
    EXPECT_EQ(12u, ComponentLocator(device).changedCounter());
    fake->script("DMR_GetComponentType", {{-2021}});
    EXPECT_EQ("qvPELLIX::ruvidir::Component::type (line: 1397)",
              CatchFrom([this] { Component(device).type(); }).origin);
    // The device component is reported as a list.
    EXPECT_EQ(kComponentIsList, Component(device).type());
}
