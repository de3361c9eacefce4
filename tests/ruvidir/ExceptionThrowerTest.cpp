/*
 * Checks that ExceptionThrower::throwForError turns each library error code into its exception
 * class, message, code, origin and group path, using the scripted FakeDeviceManager as the library
 * it asks for a component's name, type and limits. Each fixture test starts from a fresh fake
 * holding one property "Gain" with value 10 and limits 1 and 100. It raises a code through Raised
 * and compares the Caught summary, or the fake's call log, with expected values. Other tests cover
 * failures while the message is gathered, a limit longer than the first read buffer, leaf classes
 * built directly, and the DeviceManager constructor when DMR_Init fails.
 */
#include "tests/ruvidir/Caught.h"
#include "tests/ruvidir/FakeDeviceManager.h"

#include "ruvidir/DeviceManager.h"
#include "ruvidir/ExceptionThrower.h"
#include "ruvidir/PellixRuvidirException.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

using namespace qvPELLIX::ruvidir;

namespace {

const char* const kOrigin = "qvPELLIX::ruvidir::Sample::operation";
const std::string kOriginText = "qvPELLIX::ruvidir::Sample::operation (line: 4711)";

// Raises `code` for `handle` and answers what was thrown.
Caught Raised(int32_t code, ComponentHandle handle, const std::string& extra = "x1")
{
    // CatchFrom runs the lambda and reduces whatever it throws to a Caught; capturing by reference
    // is fine because the lambda runs before Raised returns.
    return CatchFrom([&] { ExceptionThrower::throwForError(kOrigin, 4711, code, handle, extra); });
}

class ExceptionThrowerTest : public ::testing::Test {
protected:
    // Runs once per test by gtest; FailuresWhileGatheringReplaceTheRaise calls it again per case
    // to get back to this same starting state.
    void SetUp() override
    {
        // Fresh resets the one shared fake, so components, call log and scripted answers never
        // leak from an earlier test into this one.
        fake = &FakeDeviceManager::Fresh();
        gain = fake->addProperty(fake->deviceList, "Gain", "10");
        // Read back by DMR_ReadPropertyString with index -1 (maximum) and -2 (minimum); they
        // appear in the -2017 and -2018 messages as 100 and 1.
        fake->component(gain).maximum = "100";
        fake->component(gain).minimum = "1";
    }

    // Points at the function-local static returned by Get, so it stays valid for the whole run.
    FakeDeviceManager* fake = nullptr;
    ComponentHandle gain = -1;
};

// One expected raise: groups is the group path Caught reports, empty for classes outside any
// group, and message is the full what() text with "Gain", the limits and "x1" filled in.
struct CodeCase {
    int32_t code;
    std::type_index type;
    const char* groups;
    const char* message;
};

// Every code of the table, and codes on both sides of its ranges; raised for the property
// "Gain" (limits 1 and 100) with the extra text "x1".
const CodeCase kCodeCases[] = {
    {-2000, typeid(ENotAList), "PropertyHandling/Component", "Component Gain is not a list. Unable to perform list operation"},
    {-2001, typeid(ENotAProperty), "PropertyHandling/Component", "Component Gain is not a property. Unable to perform property operation"},
    {-2002, typeid(ENotAMethod), "PropertyHandling/Component", "Component Gain is not a method. Unable to perform function call operation"},
    {-2003, typeid(ENoReadRights), "PropertyHandling/Component", "No read rights for component Gain"},
    {-2004, typeid(ENoWriteRights), "PropertyHandling/Component", "No write rights for component Gain"},
    {-2005, typeid(ENoModifySizeRights), "PropertyHandling/Component", "Component Gains size is fixed and therefore cannot be modified"},
    {-2006, typeid(EIncompatibleComponents), "PropertyHandling/Component", "Component Gain has been compared with an incompatible type (might differ in components, size, etc.)"},
    {-2007, typeid(ENoUserAllocatedMemory), "PropertyHandling/Component", "Component Gain is missing the cfUserAllocatedMemory flag for this operation"},
    {-2008, typeid(EUnsupportedParameter), "PropertyHandling", "Unsupported parameter"},
    {-2009, typeid(ESizeMismatch), "PropertyHandling", "Size mismatch during query of values for Gain"},
    {-2010, typeid(EImplementationMissing), "PropertyHandling", "This feature has not been implemented so far"},
    {-2011, typeid(PellixRuvidirException), "", "Unknown error(x1)"},
    {-2012, typeid(EInvalidValue), "PropertyHandling/Component/Property", "Invalid value for property Gain"},
    {-2013, typeid(ETranslationTableCorrupted), "PropertyHandling/Component/Property", "The translation dictionary of Gain is corrupted"},
    {-2014, typeid(EValIDOutOfBounds), "PropertyHandling/Component/Property", "Value ID out of bounds for Gain"},
    {-2015, typeid(ETranslationTableNotDefined), "PropertyHandling/Component/Property", "Translation dictionary has not been defined for property Gain"},
    {-2016, typeid(EInvalidValueType), "PropertyHandling/Component/Property", "Property Gain does not support this value type"},
    {-2017, typeid(EValTooLarge), "PropertyHandling/Component/Property", "The value x1 is higher than the maximum value(100) for property Gain"},
    {-2018, typeid(EValTooSmall), "PropertyHandling/Component/Property", "The value(x1) is smaller than the minimum value(1) for property Gain"},
    {-2019, typeid(EComponentNotFound), "PropertyHandling/Component/PropertyList", "x1"},
    {-2020, typeid(EInvalidListID), "PropertyHandling/Component/PropertyList", "Invalid proplist ID"},
    {-2021, typeid(EComponentIDInvalid), "PropertyHandling/Component/PropertyList", "Invalid component ID"},
    {-2022, typeid(EListEntryOccupied), "PropertyHandling/Component/PropertyList", "List entry occupied already"},
    {-2023, typeid(PellixRuvidirException), "", "Unknown error(x1)"},
    {-2024, typeid(PellixRuvidirException), "", "Unknown error(x1)"},
    {-2025, typeid(ECantAccessData), "PropertyHandling/Component/PropertyList", "Cannot access data from x1"},
    {-2026, typeid(EMethodPtrInvalid), "PropertyHandling/Component/Method", "The function pointer for Method Gain is invalid"},
    {-2027, typeid(EInvalidParameterList), "PropertyHandling/Component/Method", "The functions parameter list is invalid"},
    {-2028, typeid(PellixRuvidirException), "", "Unknown error(x1)"},
    {-2029, typeid(EInvalidInputParameter), "PropertyHandling", "One or more of the input parameters are invalid ( unassigned pointers? )"},
    {-2030, typeid(PellixRuvidirException), "", "Unknown error(x1)"},
    {-2031, typeid(EInputBufferTooSmall), "PropertyHandling", "The user supplied input buffer was too small for the result"},
    {-2032, typeid(EWrongParamCount), "PropertyHandling", "Wrong parameter count"},
    {-2033, typeid(EUnsupportedOperation), "PropertyHandling", "This component does not support this operation"},
    {-2034, typeid(ECantSerializeData), "PropertyHandling", "No serialize rights for list Gain"},
    {-2035, typeid(EInvalidFileContent), "PropertyHandling", "The file x1 does not contain valid data for this operation"},
    {-2036, typeid(ECantAllocateNewList), "PropertyHandling", "Cannot allocate a new list until an old one has been deleted"},
    {-2037, typeid(ECantRegisterComponent), "PropertyHandling/Component/PropertyList", "Cannot register component in the current list."},
    {-2038, typeid(EValidationFailed), "PropertyHandling/Component/Property", "The assigned value doesn't pass the validation test for property Gain"},
    {-2039, typeid(PellixRuvidirException), "", "Unknown error(x1)"},
    {-2099, typeid(PellixRuvidirException), "", "Unknown error(x1)"},
    {-2100, typeid(EDeviceManager), "", "x1"},
    {-2121, typeid(EDeviceManager), "", "x1"},
    {-2142, typeid(EDeviceManager), "", "x1"},
    {-2143, typeid(PellixRuvidirException), "", "Unknown error(x1)"},
    {-1999, typeid(PellixRuvidirException), "", "Unknown error(x1)"},
    {0, typeid(PellixRuvidirException), "", "Unknown error(x1)"},
    {7, typeid(PellixRuvidirException), "", "Unknown error(x1)"},
};

}  // namespace

TEST_F(ExceptionThrowerTest, EveryCodeThrowsItsClassWithItsMessageCodeAndOrigin)
{
    for (const CodeCase& c : kCodeCases) {
        const Caught e = Raised(c.code, gain);
        // Tags each failure with the code, so one bad row in the loop can be told apart from the
        // others.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.type, e.type);
        EXPECT_EQ(c.message, e.what);
        EXPECT_EQ(c.code, e.code);
        EXPECT_EQ(kOriginText, e.origin);
        // Codes absent from the table, on either side of a range or in a gap like -2011, must fall
        // back to the base PellixRuvidirException with an empty group and "Unknown error(extra)".
        EXPECT_EQ(c.groups, e.groups);
    }
}

// The extra text is inserted exactly as given, so an empty extra yields "Unknown error()" for
// -2011 and an empty message for -2019, whose message is the extra alone.
TEST_F(ExceptionThrowerTest, EmptyExtraTextLeavesNothingBetweenTheParentheses)
{
    EXPECT_EQ("Unknown error()", Raised(-2011, gain, "").what);
    EXPECT_EQ("", Raised(-2019, gain, "").what);
}

// What is thrown is a copy of the class selected, so a handler for a group catches it.
TEST_F(ExceptionThrowerTest, GroupsCatchTheirMembersOnly)
{
    // Answers true only when the exception is caught as EComponent; one caught only as
    // std::runtime_error answers false, and reaching the end means nothing was thrown.
    const auto caughtAsComponent = [this](int32_t code) {
        try {
            ExceptionThrower::throwForError(kOrigin, 1, code, gain);
        } catch (const EComponent&) {
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
        return false;
    };
    // Per the table, -2000 and -2019 have paths under PropertyHandling/Component, while -2009 sits
    // directly under PropertyHandling.
    EXPECT_TRUE(caughtAsComponent(-2000));
    EXPECT_TRUE(caughtAsComponent(-2019));
    EXPECT_FALSE(caughtAsComponent(-2009));
    // -2100 with handle -1 throws EDeviceManager, whose group is empty; here it is only required
    // to throw some std::exception.
    EXPECT_THROW(ExceptionThrower::throwForError(kOrigin, 1, -2100, -1), std::exception);
}

// The checks run in a fixed order, each with its own library call.
TEST_F(ExceptionThrowerTest, GathersHandleTypeNameAndLimitInThatOrder)
{
    // Raising -2017 needs the handle validated, the component's type, its name and its maximum, in
    // that order; the fake logs each call with its input arguments.
    Raised(-2017, gain);
    const std::string h = std::to_string(gain);
    // The maximum is first read with size 8192, a null format and index -1, which the fake maps to
    // the maximum.
    EXPECT_EQ((std::vector<std::string>{"DMR_ValidateHandle(" + h + ", 1)", "DMR_GetComponentType(" + h + ")",
                                        "DMR_GetComponentString(" + h + ", 0, 0, 0)",
                                        "DMR_ReadPropertyString(" + h + ", 8192, null, -1)"}),
              fake->calls);
}

TEST_F(ExceptionThrowerTest, CodesWithoutNameMakeNoLibraryCall)
{
    // None of these messages uses a name or limit (-2019 and -2100 use the extra text, the rest
    // fixed text or "Unknown error"), so nothing is looked up even though handle -1 would be
    // rejected.
    for (int32_t code : {-2008, -2019, -2031, -2100, -2099, 0})
        Raised(code, -1);
    EXPECT_TRUE(fake->calls.empty());
}

// setup adjusts the fake and returns the handle to raise for; thrownCode, origin and message
// describe the exception expected instead of the one for code.
struct NestedCase {
    const char* what;
    int32_t code;
    std::function<ComponentHandle(FakeDeviceManager&, ComponentHandle gain)> setup;
    std::type_index type;
    int32_t thrownCode;
    const char* origin;
    const char* message;
};

// A failure while gathering the message is raised in place of the one asked for, with the
// origin of the step that failed; a step that failed once is not tried again.
TEST_F(ExceptionThrowerTest, FailuresWhileGatheringReplaceTheRaise)
{
    const NestedCase cases[] = {
        {"handle -1 rejected", -2000, [](FakeDeviceManager&, ComponentHandle) { return -1; },
         typeid(EComponentIDInvalid), -2021, "qvPELLIX::ruvidir::ComponentAccess::ComponentAccess (line: 810)",
         "Invalid component ID"},
        {"handle rejected with a code that needs the name",
         -2003,
         [](FakeDeviceManager& f, ComponentHandle) {
             // The handle check fails with -2000, so ENotAList is raised; its name is never read,
             // which leaves two spaces in "Component  is not a list".
             f.badHandleCode = -2000;
             // 999 is not in the component map, so the fake's check answers badHandleCode for it.
             return 999;
         },
         typeid(ENotAList), -2000, "qvPELLIX::ruvidir::ComponentAccess::ComponentAccess (line: 810)",
         "Component  is not a list. Unable to perform list operation"},
        {"limit asked of a list", -2017,
         [](FakeDeviceManager& f, ComponentHandle) { return f.add(f.deviceList, "Devs", kComponentIsList); },
         typeid(ENotAProperty), -2001, "qvPELLIX::ruvidir::Property::Property (line: 2343)",
         "Component Devs is not a property. Unable to perform property operation"},
        {"validation asked of a list", -2038,
         [](FakeDeviceManager& f, ComponentHandle) { return f.add(f.deviceList, "Devs", kComponentIsList); },
         typeid(ENotAProperty), -2001, "qvPELLIX::ruvidir::Property::Property (line: 2343)",
         "Component Devs is not a property. Unable to perform property operation"},
        {"type refused", -2018,
         [](FakeDeviceManager& f, ComponentHandle g) {
             // Every type query answers -2033, so EUnsupportedOperation comes out with the origin
             // of Component::type instead of EValTooSmall.
             f.always("DMR_GetComponentType", -2033);
             return g;
         },
         typeid(EUnsupportedOperation), -2033, "qvPELLIX::ruvidir::Component::type (line: 1397)",
         "This component does not support this operation"},
        {"name refused with a code that needs the name", -2012,
         [](FakeDeviceManager& f, ComponentHandle g) {
             // The name read answers -2003; ENoReadRights then needs the name that failed, so its
             // message ends with an empty name.
             f.always("DMR_GetComponentString", -2003);
             return g;
         },
         typeid(ENoReadRights), -2003, "qvPELLIX::ruvidir::ComponentAccess::compGetStringParam (line: 799)",
         "No read rights for component "},
        {"limit refused with a code that needs the limit", -2017,
         [](FakeDeviceManager& f, ComponentHandle g) {
             // The maximum read answers -2017; the new EValTooLarge has empty value and limit, but
             // the name read earlier still fills in Gain.
             f.always("DMR_ReadPropertyString", -2017);
             return g;
         },
         typeid(EValTooLarge), -2017, "qvPELLIX::ruvidir::Property::readS (line: 2483)",
         "The value  is higher than the maximum value() for property Gain"},
        {"limit never fits", -2018,
         [](FakeDeviceManager& f, ComponentHandle g) {
             // Every limit read claims the buffer is too small; the thrower stops and raises
             // EInputBufferTooSmall rather than growing the buffer again and again.
             f.always("DMR_ReadPropertyString", -2031);
             return g;
         },
         typeid(EInputBufferTooSmall), -2031, "qvPELLIX::ruvidir::Property::readS (line: 2483)",
         "The user supplied input buffer was too small for the result"},
    };
    for (const NestedCase& c : cases) {
        // Each case gets a fresh fake holding Gain again, since the setups below change the fake.
        SetUp();
        SCOPED_TRACE(c.what);
        // setup runs before Raised, so its scripts and permanent answers already apply to the
        // first library call.
        const Caught e = Raised(c.code, c.setup(*fake, gain));
        EXPECT_EQ(c.type, e.type);
        EXPECT_EQ(c.thrownCode, e.code);
        EXPECT_EQ(c.origin, e.origin);
        EXPECT_EQ(c.message, e.what);
        // Eight is above the four calls of a full -2017 raise; more means a failing step was tried
        // again.
        EXPECT_LE(fake->calls.size(), 8u) << "a failed step was tried again";
    }
}

TEST_F(ExceptionThrowerTest, LimitLongerThanTheFirstBufferIsReadWithTheSizeAskedFor)
{
    // A 10000-character maximum cannot fit the 8192-byte first read; the fake writes back the
    // needed size 10001 (length plus terminator).
    fake->component(gain).maximum = std::string(10000, '9');
    EXPECT_EQ("The value x1 is higher than the maximum value(" + std::string(10000, '9') + ") for property Gain",
              Raised(-2017, gain).what);
    const std::string h = std::to_string(gain);
    // The second read must ask for exactly the size the first one reported, and must not retry
    // with 8192 again.
    EXPECT_EQ((std::vector<std::string>{"DMR_ReadPropertyString(" + h + ", 8192, null, -1)",
                                        "DMR_ReadPropertyString(" + h + ", 10001, null, -1)"}),
              fake->callsOf("DMR_ReadPropertyString"));
}

TEST(ExceptionClasses, LeafClassesAreBuiltFromTheirInsertsAndOrigin)
{
    // Leaf classes take their message inserts first and the origin last; EValTooLarge takes value,
    // maximum, name, origin.
    const EValTooLarge large("5", "4", "Gain", "here");
    EXPECT_STREQ("The value 5 is higher than the maximum value(4) for property Gain", large.what());
    EXPECT_EQ(-2017, large.errorCode());
    EXPECT_EQ("here", large.errorOrigin());
    // ENoModifySizeRights appends "s" to the name, turning "List" into "Lists".
    const ENoModifySizeRights fixed("List", "there");
    EXPECT_STREQ("Component Lists size is fixed and therefore cannot be modified", fixed.what());
    EXPECT_EQ(-2005, fixed.errorCode());
    const EWrongParamCount count("where");
    EXPECT_STREQ("Wrong parameter count", count.what());
    EXPECT_EQ(-2032, count.errorCode());
    EXPECT_EQ("where", count.errorOrigin());
    // EDeviceManager takes message, origin and a code of its own, here -2120, inside the -2100 to
    // -2142 range the table maps to it.
    const EDeviceManager manager("gone", "init", -2120);
    EXPECT_EQ(-2120, manager.errorCode());
    EXPECT_STREQ("gone", manager.what());
}

struct InitCase {
    int32_t code;
    std::type_index type;
    const char* message;
};

TEST(DeviceManagerInit, FailureIsRaisedWithItsOriginAndNothingIsReleased)
{
    const InitCase cases[] = {
        {-2100, typeid(EDeviceManager), "DMR_Init failed"},
        {-2142, typeid(EDeviceManager), "DMR_Init failed"},
        {-2099, typeid(PellixRuvidirException), "Unknown error(DMR_Init failed)"},
        {-2019, typeid(EComponentNotFound), "DMR_Init failed"},
    };
    for (const InitCase& c : cases) {
        FakeDeviceManager& fake = FakeDeviceManager::Fresh();
        // DMR_Init answers the code without writing the device list; the constructor raises for it
        // with the extra text "DMR_Init failed", shown whole for -2019 and inside "Unknown
        // error(...)" for -2099.
        fake.script("DMR_Init", {{c.code}});
        const Caught e = CatchFrom([] { DeviceManager manager; });
        EXPECT_EQ(c.type, e.type) << c.code;
        EXPECT_EQ(c.message, e.what);
        EXPECT_EQ(c.code, e.code);
        EXPECT_EQ("qvPELLIX::ruvidir::DeviceManager::DeviceManager (line: 5813)", e.origin);
        // Only DMR_Init is logged, so a failed init is never followed by DMR_Release.
        EXPECT_EQ(std::vector<std::string>{"DMR_Init()"}, fake.calls);
    }
}
