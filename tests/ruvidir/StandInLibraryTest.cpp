// The stand-in device-manager library, driven through the client as the main window drives
// it: rescan, count, then each device's "InterfaceGUID" dictionary and serial number.
#include "tests/support/TempSystem.h"

#include "ruvidir/ComponentLocator.h"
#include "ruvidir/DeviceManager.h"
#include "ruvidir/PellixRuvidirException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>

using namespace qvPELLIX::ruvidir;
using Json = nlohmann::ordered_json;
using Dict = std::vector<std::pair<std::string, int>>;

namespace {

// One device as Walk sees it; the equality compares all four fields, so EXPECT_EQ on whole vectors
// reports any difference in serial, dictionary or binding.
struct Record {
    std::string serial;
    bool hasInterfaceGUID;
    // The InterfaceGUID translation dictionary as text and value pairs, in the order the library
    // returns them; it stays empty when hasInterfaceGUID is false.
    Dict interfaces;
    // Whether the device's userData property bound; the noUserData and userDataNotAList switches
    // both leave it unbound.
    bool userDataBound;
    bool operator==(const Record& o) const
    {
        return serial == o.serial && hasInterfaceGUID == o.hasInterfaceGUID && interfaces == o.interfaces &&
               userDataBound == o.userDataBound;
    }
};

// Lets gtest print a Record in a failure message, marking a missing InterfaceGUID and an unbound
// user data in words.
std::ostream& operator<<(std::ostream& out, const Record& r)
{
    out << r.serial << (r.hasInterfaceGUID ? " [" : " no InterfaceGUID [");
    for (const auto& [text, value] : r.interfaces)
        out << text << "=" << value << " ";
    return out << "]" << (r.userDataBound ? " bound" : " unbound");
}

// Rescans first, so the count and every handle reflect the file as read at this rescan, then reads
// the devices by index up to that count. A device that has left keeps its index, so it still
// yields a record.
std::vector<Record> Walk(DeviceManager& manager)
{
    manager.updateDeviceList();
    std::vector<Record> records;
    const unsigned int count = manager.deviceCount();
    for (unsigned int i = 0; i < count; ++i) {
        const Device* device = manager.getDevice(i);
        // The property starts unbound and takes the locator's result; isValid() is false when no
        // InterfaceGUID component was found.
        EnumPropertyI<int> guid;
        guid = ComponentLocator(device->handle()).findComponent("InterfaceGUID");
        Record record{device->serial.read(0), guid.isValid(), {}, device->userData.isBound()};
        // The dictionary is read only for a found property; otherwise the record keeps its empty
        // list.
        if (record.hasInterfaceGUID)
            guid.getTranslationDict(record.interfaces);
        records.push_back(record);
    }
    return records;
}

// The product is derived from the serial, e.g. "GX2" gives "KV-GX2", as the first test checks. The
// switches are merged last with update, so a key such as {"noUserData": true} is added to the
// entry or replaces a member already there.
Json DeviceEntry(const std::string& serial, const std::vector<std::string>& interfaces, const Json& switches = Json::object())
{
    Json device = {{"serial", serial}, {"product", "KV-" + serial}, {"interfaces", interfaces}};
    device.update(switches);
    return device;
}

// A whole document with the driver installed and no adapters; faults maps a library function's
// name to the code it is to return.
Json System(const std::vector<Json>& devices, const Json& faults = Json::object())
{
    return {{"driver", {{"installed", true}}}, {"adapters", Json::array()}, {"devices", devices}, {"faults", faults}};
}

// One, two and no interfaces, so the tests cover a dictionary with one entry, several entries, and
// none.
const Json kThreeDevices = System({DeviceEntry("GX1", {"{A}"}), DeviceEntry("GX2", {"{A}", "{B}"}), DeviceEntry("GX3", {})});

}  // namespace

// Dictionary values are positions in the entry's list: "{B}", second for GX2, gets 1. GX3 has no
// interfaces but still has the property, with an empty dictionary.
TEST(StandInLibrary, ThreeDevicesYieldThreeRecordsWithSerialsAndDictionaries)
{
    TempSystem system(kThreeDevices);
    DeviceManager manager;
    EXPECT_EQ((std::vector<Record>{{"GX1", true, {{"{A}", 0}}, true},
                                   {"GX2", true, {{"{A}", 0}, {"{B}", 1}}, true},
                                   {"GX3", true, {}, true}}),
              Walk(manager));
    EXPECT_EQ("KV-GX2", manager.getDevice(1)->product.read(0));
}

TEST(StandInLibrary, RecordsFollowTheChangeCounter)
{
    TempSystem system(kThreeDevices);
    DeviceManager manager;
    // The constructor alone finds nothing; deviceCount is only filled by updateDeviceList.
    EXPECT_EQ(0u, manager.deviceCount()) << "no devices before the first rescan";
    EXPECT_EQ(3u, Walk(manager).size());
    manager.updateDeviceList();
    // A second rescan of an unchanged file reports no change.
    EXPECT_FALSE(manager.syncDeviceList()) << "the same devices again";

    // GX4 is appended and GX1 removed from the front, so three devices remain in the file while
    // the manager still knows four indices.
    Json document = kThreeDevices;
    document["devices"].push_back(DeviceEntry("GX4", {"{C}"}));
    document["devices"].erase(0);
    system.Write(document);
    // Clearing the trace leaves only this walk's calls, so the check below counts the FindDevice
    // lookups of this rescan alone.
    system.ClearTrace();
    const std::vector<Record> records = Walk(manager);
    // A single lookup, for index 3: only the new device is looked up, and the three known ones are
    // not looked up again.
    EXPECT_EQ(std::vector<std::string>{"DMR_FindDevice(1024, 1, \"*\", 3, '*') = 0"}, system.TraceOf("DMR_FindDevice"));
    ASSERT_EQ(4u, records.size());
    // GX1 keeps its serial but its dictionary reads empty while it is absent.
    EXPECT_EQ((Record{"GX1", true, {}, true}), records[0]) << "a device that left keeps its record, unreachable";
    EXPECT_EQ((Record{"GX4", true, {{"{C}", 0}}, true}), records[3]);
    EXPECT_EQ("Absent", manager.getDevice(0)->state.readS());

    // The original file brings GX1 back with its dictionary at index 0, not as a fifth device.
    system.Write(kThreeDevices);
    EXPECT_EQ((Record{"GX1", true, {{"{A}", 0}}, true}), Walk(manager)[0]) << "and it comes back at its index";
    EXPECT_EQ("Present", manager.getDevice(0)->state.readS());
}

// Two entries with one serial give two records, each with its own dictionary; the serial is not
// what tells the devices apart.
TEST(StandInLibrary, DevicesWithOneSerialAreKeptApart)
{
    TempSystem system(System({DeviceEntry("GX1", {"{A}"}), DeviceEntry("GX1", {"{B}"})}));
    DeviceManager manager;
    EXPECT_EQ((std::vector<Record>{{"GX1", true, {{"{A}", 0}}, true}, {"GX1", true, {{"{B}", 0}}, true}}),
              Walk(manager));
}

TEST(StandInLibrary, ManyDevicesAreAllListed)
{
    std::vector<Json> devices;
    // Serials "GX0" to "GX255", so the last record shows that order holds to the end.
    for (int i = 0; i < 256; ++i)
        devices.push_back(DeviceEntry("GX" + std::to_string(i), {"{A}"}));
    TempSystem system(System(devices));
    ::unsetenv("QVSIM_TRACE");
    DeviceManager manager;
    const std::vector<Record> records = Walk(manager);
    ASSERT_EQ(256u, records.size());
    EXPECT_EQ("GX255", records.back().serial);
}

TEST(StandInLibrary, SwitchesTakeAwayPartsOfADevice)
{
    // A case with no failure text must walk to the expected single record; a case with one must
    // throw EComponentNotFound with that text. userDataNotAList leaves user data unbound just as
    // noUserData does, and noInterfaceGUID keeps user data bound but clears hasInterfaceGUID.
    const struct {
        const char* key;
        Record expected;
        const char* failure;
    } cases[] = {
        {"noUserData", {"GX1", true, {{"{A}", 0}}, false}, nullptr},
        {"userDataNotAList", {"GX1", true, {{"{A}", 0}}, false}, nullptr},
        {"noInterfaceGUID", {"GX1", false, {}, true}, nullptr},
        {"noEntries", {}, "feature list 'Entries' is not available for this device "},
    };
    for (const auto& c : cases) {
        // Each case gets its own scratch system and manager, so one switch never leaks into the
        // next case.
        TempSystem system(System({DeviceEntry("GX1", {"{A}"}, {{c.key, true}})}));
        DeviceManager manager;
        if (!c.failure) {
            EXPECT_EQ(std::vector<Record>{c.expected}, Walk(manager)) << c.key;
            continue;
        }
        try {
            Walk(manager);
            ADD_FAILURE() << c.key;
        } catch (const EComponentNotFound& e) {
            EXPECT_EQ(c.failure, std::string(e.what()));
            // The origin names the locator's bindSearchBase, not findComponent.
            EXPECT_EQ("qvPELLIX::ruvidir::ComponentLocatorBase::bindSearchBase (line: 1852)", e.errorOrigin());
        }
    }
}

TEST(StandInLibrary, FaultsAreAnsweredAndRaisedWithTheirOrigin)
{
    // Each case makes one library function return one code. A case with an origin must raise an
    // exception with that origin and message; a case without one must raise nothing and leave Walk
    // with no records.
    const struct {
        const char* function;
        int code;
        const char* origin;  // null: nothing raised, and no records
        const char* message;
    } cases[] = {
        {"DMR_Init", -2100, "DeviceManager::DeviceManager (line: 5813)", "DMR_Init failed"},
        {"DMR_RescanDevices", -2103, "DeviceManager::updateDeviceList (line: 5972)", ""},
        {"DMR_ValidateHandle", -2021, "ComponentAccess::ComponentAccess (line: 810)", "Invalid component ID"},
        {"DMR_GetChangedCounter", -2021, "ComponentAccess::changedCounter (line: 889)", "Invalid component ID"},
        {"DMR_FindComponent", -2029, "ComponentLocatorBase::findComponent (line: 1883)",
         "One or more of the input parameters are invalid ( unassigned pointers? )"},
        {"DMR_GetComponentType", -2033, "Component::type (line: 1397)",
         "This component does not support this operation"},
        {"DMR_GetTranslationDictSize", -2015, "Property::dictSize (line: 2398)",
         "Translation dictionary has not been defined for property InterfaceGUID"},
        {"DMR_GetTranslationDict", -2013, "EnumPropertyI<int>::getTranslationDict (line: 3247)",
         "The translation dictionary of InterfaceGUID is corrupted"},
        {"DMR_GetComponentString", -2003, "ComponentAccess::compGetStringParam (line: 799)",
         "No read rights for component "},
        {"DMR_DeviceCount", -2100, nullptr, nullptr},
        {"DMR_FindDevice", -2102, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        TempSystem system(System({DeviceEntry("GX1", {"{A}"})}, {{c.function, c.code}}));
        // The manager is built inside the try because a DMR_Init fault throws from its
        // constructor.
        try {
            DeviceManager manager;
            // Only reached when nothing was thrown: a failing DeviceCount or FindDevice must end
            // in an empty list rather than an exception.
            EXPECT_TRUE(Walk(manager).empty()) << c.function;
            // Reaching here means nothing was raised, which is right only for a case with a null
            // origin.
            EXPECT_FALSE(c.origin) << c.function << " raised nothing";
        } catch (const PellixRuvidirException& e) {
            ASSERT_TRUE(c.origin) << c.function << ": " << e.what();
            EXPECT_EQ(std::string("qvPELLIX::ruvidir::") + c.origin, e.errorOrigin());
            EXPECT_EQ(c.message, std::string(e.what()));
        }
        // Whatever the outcome, the trace must show the function was called and that its last
        // answer ended in the injected code, e.g. " = -2100" for DMR_Init.
        const auto answered = system.TraceOf(c.function);
        ASSERT_FALSE(answered.empty()) << c.function;
        EXPECT_EQ(" = " + std::to_string(c.code), answered.back().substr(answered.back().rfind(" = ")));
    }
}

// The file is read when the library starts and at each rescan only.
TEST(StandInLibrary, FaultsWrittenLaterCountFromTheNextRescan)
{
    // After the first walk the library holds the three devices read from the file.
    TempSystem system(kThreeDevices);
    DeviceManager manager;
    Walk(manager);
    system.Write(System({DeviceEntry("GX1", {"{A}"})}, {{"DMR_GetComponentString", -2003}}));
    // Still "GX2": the new file, with one device and a fault, is not read until the next rescan.
    EXPECT_EQ("GX2", manager.getDevice(1)->serial.read(0));
    manager.updateDeviceList();
    // After the rescan the fault applies; index 1 is still reachable because a device that has
    // left keeps its index.
    EXPECT_THROW(manager.getDevice(1)->serial.read(0), ENoReadRights);
}

TEST(StandInLibrary, MalformedEntriesAreLeftOut)
{
    // Six entries each broken in one way: a serial that is no string, no serial, interfaces that
    // are no array, an interface that is no string, a switch that is no boolean, and an address
    // that is no string.
    for (const Json& device : {Json{{"serial", 5}}, Json{{"product", "KV"}}, Json{{"serial", "GX1"}, {"interfaces", "{A}"}},
                               Json{{"serial", "GX1"}, {"interfaces", {1}}}, Json{{"serial", "GX1"}, {"noEntries", "yes"}},
                               Json{{"serial", "GX1"}, {"ipAddress", 7}}}) {
        // The broken entry sits between two good ones, and only it must be dropped, with the good
        // ones keeping their order.
        TempSystem system(System({DeviceEntry("GX0", {}), device, DeviceEntry("GX2", {"{B}"})}));
        DeviceManager manager;
        EXPECT_EQ((std::vector<Record>{{"GX0", true, {}, true}, {"GX2", true, {{"{B}", 0}}, true}}), Walk(manager))
            << device.dump();
    }
}

TEST(StandInLibrary, AddressesAreTextPropertiesOfTheDevicesThatHaveThem)
{
    const Json address = {{"ipAddress", "192.0.2.7"},
                          {"subnetMask", "255.255.255.0"},
                          {"gateway", "192.0.2.1"},
                          {"macAddress", "02:00:5e:00:53:07"}};
    TempSystem system(System({DeviceEntry("GX1", {"{A}"}, address), DeviceEntry("GX2", {"{A}"})}));
    DeviceManager manager;
    manager.updateDeviceList();
    const Device* camera = manager.getDevice(0);
    EXPECT_EQ("192.0.2.7", camera->ipAddress.read());
    EXPECT_EQ("255.255.255.0", camera->subnetMask.read());
    EXPECT_EQ("192.0.2.1", camera->gateway.read());
    EXPECT_EQ("02:00:5e:00:53:07", camera->macAddress.read());
    // GX2 was written without address members, so neither its ipAddress nor its macAddress exists.
    for (const auto* missing : {&manager.getDevice(1)->ipAddress, &manager.getDevice(1)->macAddress})
        EXPECT_FALSE(missing->isValid()) << "a device without an address has no such property";

    // The same document with only the first device's IP address changed.
    Json moved = System({DeviceEntry("GX1", {"{A}"}, address), DeviceEntry("GX2", {"{A}"})});
    moved["devices"][0]["ipAddress"] = "192.0.2.50";
    system.Write(moved);
    manager.updateDeviceList();
    // The new value is there only because of the rescan just before.
    EXPECT_EQ("192.0.2.50", manager.getDevice(0)->ipAddress.read()) << "a new address shows after the rescan";
}

// The program starts on a broken file; the devices known stay until the file is mended.
TEST(StandInLibrary, BrokenFileInjectsNothingAndChangesNoDevices)
{
    TempSystem system(kThreeDevices);
    // The system file is replaced with truncated JSON before any manager exists.
    system.MakeFile("system.json", "{ \"devices\": ");
    {
        DeviceManager manager;
        EXPECT_TRUE(Walk(manager).empty());
    }
    system.Write(kThreeDevices);
    DeviceManager manager;
    EXPECT_EQ(3u, Walk(manager).size());
    // Valid JSON of the wrong shape: the rescan must keep the three known devices and report no
    // change.
    system.MakeFile("system.json", "[1, 2]");
    manager.updateDeviceList();
    EXPECT_FALSE(manager.syncDeviceList());
    EXPECT_EQ("GX3", manager.getDevice(2)->serial.read(0));
    // The text is unchanged, so the library did not rewrite the file it could not use.
    EXPECT_EQ("[1, 2]", system.ReadText()) << "the file is only read";
}

TEST(StandInLibrary, CallsAreTracedWithTheirOutputs)
{
    TempSystem system(System({DeviceEntry("GX1", {"{A}"})}));
    {
        DeviceManager manager;
        Walk(manager);
        // Index 5 does not exist with one device: the trace shows -2102 and the handle written as
        // -1.
        ComponentHandle none = 0;
        DMR_FindDevice(&none, 1, "*", 5, '*');
        // The first read offers 2 bytes for "GX1": it fails with -2031, writes nothing, and sets
        // size to the 4 bytes needed, so the second read, passing that size, succeeds.
        uint64_t size = 2;
        char buffer[4];
        DMR_ReadPropertyString(261, buffer, &size, nullptr, 0);
        DMR_ReadPropertyString(261, buffer, &size, nullptr, 0);
    }
    const std::vector<std::string> trace = system.Trace();
    // Only presence is checked, so the order of calls and repeated calls do not matter.
    const std::set<std::string> lines(trace.begin(), trace.end());
    for (const char* expected : {
             "DMR_Init(1) = 0",
             "DMR_RescanDevices(0, 0) = 0",
             "DMR_GetChangedCounter(1, 1) = 0",
             "DMR_DeviceCount(1) = 0",
             "DMR_FindDevice(256, 1, \"*\", 0, '*') = 0",
             "DMR_FindComponent(256, \"UserData\", 277, 0, 2147483647) = 0",
             "DMR_GetComponentType(277, 131072) = 0",
             "DMR_FindComponent(256, \"UserData\", 277, 12, 0) = 0",
             "DMR_FindComponent(277, \"Entries\", 281, 12, 0) = 0",
             "DMR_ValidateHandle(282, 2) = 0",
             "DMR_GetTranslationDictSize(282, 1) = 0",
             "DMR_GetTranslationDict(282, [\"{A}\"], 8192, [0], 1) = 0",
             "DMR_GetComponentString(261, 3, \"GX1\", ptr, 0, 0) = 0",
             "DMR_FindDevice(-1, 1, \"*\", 5, '*') = -2102",
             "DMR_ReadPropertyString(261, ptr, 4, null, 0) = -2031",
             "DMR_ReadPropertyString(261, \"GX1\", 4, null, 0) = 0",
         })
        EXPECT_TRUE(lines.count(expected)) << expected;
    // The manager's destruction at the end of the block releases the library, so DMR_Release is
    // the final line.
    EXPECT_EQ("DMR_Release() = 0", trace.back());
}

TEST(StandInLibrary, UnknownHandlesAndCallsBeforeStartAreRefused)
{
    // With no DeviceManager started yet, a rescan is refused with -2101.
    EXPECT_EQ(-2101, DMR_RescanDevices(0, 0));
    TempSystem system(kThreeDevices);
    DeviceManager manager;
    manager.updateDeviceList();
    // Handles that name no component are refused, whether negative, zero, small or large.
    for (ComponentHandle unknown : {-1, 0, 3, 255, 256 * 4, 256 + 27, 12345})
        EXPECT_EQ(-2021, DMR_ValidateHandle(unknown, 2)) << unknown;
    try {
        // The locator validates its handle on construction, so the failure surfaces as
        // EComponentIDInvalid with the same origin as an injected DMR_ValidateHandle fault.
        ComponentLocator locator(12345);
        ADD_FAILURE() << "accepted";
    } catch (const EComponentIDInvalid& e) {
        EXPECT_EQ("qvPELLIX::ruvidir::ComponentAccess::ComponentAccess (line: 810)", e.errorOrigin());
    }
}

// Only the thirteen functions leave the library; everything it is built from stays inside.
TEST(StandInLibrary, ExportsExactlyTheThirteenFunctions)
{
    // nm lists only the symbols the built library defines for dynamic linking; the deleter runs
    // pclose when the test ends.
    std::unique_ptr<FILE, int (*)(FILE*)> nm(::popen("nm -D --defined-only '" DEVICE_MANAGER_LIBRARY "'", "r"), ::pclose);
    ASSERT_TRUE(nm);
    std::set<std::string> exported;
    char line[4096];
    while (std::fgets(line, sizeof line, nm.get())) {
        std::istringstream fields(line);
        std::string address, type, name;
        // Each line holds an address, a type letter and a name; only the name is kept.
        fields >> address >> type >> name;
        exported.insert(name);
    }
    std::set<std::string> expected;
    for (const auto& entry : kDeviceManagerExports)
        expected.insert(entry.name);
    // Equal sets: the library exports none beyond the list and lacks none of it.
    EXPECT_EQ(expected, exported);
}
