/*
 * Tests DeviceManager's device list, which is read lazily and kept in step with the fake library's
 * changed counter. Each query validates the manager's handle and reads the counter. Only when the
 * counter differs from the remembered value does the manager call DMR_DeviceCount and
 * DMR_FindDevice, and then only for indices beyond those already recorded. Each index found gets a
 * Device record that binds its properties by name, plus a UserData block whose search base is the
 * Entries list. The tests pin down the calls each sync costs, indices that are skipped, record
 * failures, release at destruction, and devicesLeftOut.
 */
#include "tests/ruvidir/FakeDeviceManager.h"

#include "ruvidir/DeviceManager.h"
#include "ruvidir/PellixRuvidirException.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qvPELLIX::ruvidir;

namespace {

class DeviceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = &FakeDeviceManager::Fresh();
        // The manager is made after the fake is taken from Fresh, so its calls land in this test's
        // list.
        manager = std::make_unique<DeviceManager>();
    }

    // Makes the library report `serials` as its devices, with a new counter value.
    std::vector<ComponentHandle> report(const std::vector<std::string>& serials)
    {
        std::vector<ComponentHandle> handles;
        for (const auto& serial : serials) {
            handles.push_back(fake->addDevice(serial));
            // The fake answers DMR_FindDevice by index from this list. Raising the counter is what
            // makes the manager look at the list again.
            fake->devices.emplace_back(handles.back());
        }
        ++fake->counter;
        return handles;
    }

    FakeDeviceManager* fake = nullptr;
    std::unique_ptr<DeviceManager> manager;
};

// The two calls every query costs when nothing has changed, with the manager's handle as the fake
// records it (1).
const std::vector<std::string> kCounterCheck = {"DMR_ValidateHandle(1, 1)", "DMR_GetChangedCounter(1)"};

}  // namespace

TEST_F(DeviceManagerTest, UnchangedCounterCostsTwoCallsAndAddsNothing)
{
    // The counter still equals its starting value, so neither the sync nor deviceCount reads the
    // list. Each of them does its own counter check, which makes four calls.
    fake->devices.emplace_back(fake->addDevice("GX1"));  // reported, but the counter is still 0
    fake->calls.clear();
    EXPECT_FALSE(manager->syncDeviceList());
    EXPECT_EQ(0u, manager->deviceCount());
    EXPECT_EQ((std::vector<std::string>{kCounterCheck[0], kCounterCheck[1], kCounterCheck[0], kCounterCheck[1]}),
              fake->calls);
}

TEST_F(DeviceManagerTest, ChangedCounterWithoutNewDevicesIsRememberedAndAddsNothing)
{
    report({"GX1", "GX2"});
    EXPECT_EQ(2u, manager->deviceCount());
    // The counter changes but the count does not. One DMR_DeviceCount call finds nothing new, and
    // the new counter value is remembered, so the next sync costs only the check.
    ++fake->counter;
    fake->calls.clear();
    EXPECT_FALSE(manager->syncDeviceList());
    EXPECT_EQ(1u, fake->callsOf("DMR_DeviceCount").size());
    EXPECT_TRUE(fake->callsOf("DMR_FindDevice").empty());
    fake->calls.clear();
    EXPECT_FALSE(manager->syncDeviceList());
    EXPECT_EQ(kCounterCheck, fake->calls);
}

TEST_F(DeviceManagerTest, GrowingListQueriesOnlyTheNewIndices)
{
    const auto first = report({"GX1", "GX2"});
    EXPECT_EQ(2u, manager->deviceCount());
    const auto added = report({"GX3", "GX4"});
    fake->calls.clear();
    EXPECT_TRUE(manager->syncDeviceList());
    // Only indices 2 and 3 are queried, and the records from the first sync keep their places.
    EXPECT_EQ((std::vector<std::string>{"DMR_FindDevice(1, \"*\", 2, '*')", "DMR_FindDevice(1, \"*\", 3, '*')"}),
              fake->callsOf("DMR_FindDevice"));
    ASSERT_EQ(4u, manager->deviceCount());
    const ComponentHandle expected[] = {first[0], first[1], added[0], added[1]};
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], manager->getDevice(i)->handle());
    EXPECT_EQ("GX3", manager->getDevice(2)->serial.read(0));
}

// An index the library answers with -1, or leaves its output alone at, gets no record (nor
// a second one of the device before it).
TEST_F(DeviceManagerTest, IndicesWithoutADeviceGetNoRecord)
{
    const ComponentHandle first = fake->addDevice("GX1");
    const ComponentHandle last = fake->addDevice("GX4");
    // Index 1 leaves the output untouched (nullopt) and index 2 answers -1. Neither gets a record,
    // yet all four indices are asked.
    fake->devices = {first, std::nullopt, -1, last};
    fake->counter = 1;
    ASSERT_EQ(2u, manager->deviceCount());
    EXPECT_EQ(first, manager->getDevice(0)->handle());
    EXPECT_EQ(last, manager->getDevice(1)->handle());
    EXPECT_EQ(4u, fake->callsOf("DMR_FindDevice").size());
}

TEST_F(DeviceManagerTest, IndexNotBelowTheCountIsOutOfRange)
{
    report({"GX1"});
    // Every index at or past the count throws out_of_range with this exact message.
    for (unsigned int index : {1u, 2u, 1000u}) {
        try {
            manager->getDevice(index);
            ADD_FAILURE() << index;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ("invalid vector<T> subscript", e.what());
        }
    }
    EXPECT_NE(nullptr, manager->getDevice(0));
}

TEST_F(DeviceManagerTest, RecordBindsEveryPropertyByName)
{
    report({"GX1"});
    const Device& d = *manager->getDevice(0);
    const std::pair<const Property*, const char*> members[] = {
        {&d.deviceClass, "DeviceClass"},
        {&d.family, "Family"},
        {&d.product, "Product"},
        {&d.capabilities, "Capabilities"},
        {&d.serial, "Serial"},
        {&d.state, "State"},
        {&d.deviceID, "DeviceID"},
        {&d.deviceVersion, "DeviceVersion"},
        {&d.firmwareVersion, "FirmwareVersion"},
        {&d.loadSettings, "LoadSettings"},
        {&d.autoLoadSettingOrder, "AutoLoadSettingOrder"},
        {&d.interfaceLayout, "InterfaceLayout"},
        {&d.customDataDirectory, "CustomDataDirectory"},
        {&d.defaultRequestCount, "DefaultRequestCount"},
        {&d.resultQueueCount, "ResultQueueCount"},
        {&d.allowUnrecommendedFeatures, "AllowUnrecommendedFeatures"},
        {&d.acquisitionStartStopBehaviour, "AcquisitionStartStopBehaviour"},
        {&d.hwUpdateResult, "HWUpdateResult"},
        {&d.desiredAccess, "DesiredAccess"},
        {&d.grantedAccess, "GrantedAccess"},
        {&d.userData.reconnectBehaviour, "ReconnectBehaviour"},
        {&d.userData.memoryAvailable, "MemoryAvailable_bytes"},
        {&d.userData.memoryConsumed, "MemoryConsumed_bytes"},
    };
    for (const auto& [member, name] : members) {
        // Asserted first, so that component() is never asked for a handle the fake does not know.
        ASSERT_TRUE(fake->components.count(member->handle())) << name;
        EXPECT_EQ(name, fake->component(member->handle()).name);
    }
    EXPECT_TRUE(d.userData.isBound());
    const ComponentHandle userData = fake->child(d.handle(), "UserData");
    EXPECT_EQ(userData, d.userData.locator().handle());
    // The block's locator sits on UserData and searches its Entries list.
    EXPECT_EQ(fake->child(userData, "Entries"), d.userData.locator().searchBase());
}

TEST_F(DeviceManagerTest, MissingComponentsStayUnassigned)
{
    const ComponentHandle device = fake->addDevice("GX1");
    // Without Family the record is still made: that member stays at -1 and the others stay bound.
    fake->remove(fake->child(device, "Family"));
    fake->devices = {device};
    fake->counter = 1;
    const Device& d = *manager->getDevice(0);
    EXPECT_EQ(-1, d.family.handle());
    EXPECT_FALSE(d.family.isValid());
    EXPECT_EQ("GX1", d.serial.read(0));
}

struct UserDataCase {
    const char* what;
    void (*change)(FakeDeviceManager& fake, ComponentHandle userData);
};

// A device without a usable "UserData" list still gets a complete record.
TEST_F(DeviceManagerTest, DeviceWithoutUserDataListGetsAnUnboundBlock)
{
    // Makes UserData unusable in two ways: by renaming it, or by flagging it as a property instead
    // of a list.
    const UserDataCase cases[] = {
        {"no UserData", [](FakeDeviceManager& f, ComponentHandle userData) { f.component(userData).name = "Other"; }},
        {"UserData not a list",
         [](FakeDeviceManager& f, ComponentHandle userData) { f.component(userData).flags = kComponentIsProperty; }},
    };
    for (const auto& c : cases) {
        // Re-run for each case so that every case gets a fresh fake and a new manager.
        SetUp();
        const ComponentHandle device = fake->addDevice("GX1");
        c.change(*fake, fake->child(device, "UserData"));
        fake->devices = {device};
        fake->counter = 1;
        const Device& d = *manager->getDevice(0);
        EXPECT_FALSE(d.userData.isBound()) << c.what;
        EXPECT_EQ(-1, d.userData.reconnectBehaviour.handle()) << c.what;
        EXPECT_EQ(-1, d.userData.memoryConsumed.handle()) << c.what;
        EXPECT_EQ(device, d.userData.locator().searchBase()) << c.what;
        EXPECT_EQ("GX1", d.serial.read(0)) << c.what;
        // ", 12, 0)" is the argument pattern of the list search bindSearchBase makes, so no such
        // search may appear.
        for (const auto& call : fake->callsOf("DMR_FindComponent"))
            EXPECT_EQ(std::string::npos, call.find(", 12, 0)")) << c.what << ": " << call;
    }
}

// The record fails as a whole; those before it stay, and the index is tried again only
// after the counter changes again.
TEST_F(DeviceManagerTest, UserDataListWithoutEntriesFailsTheRecord)
{
    const auto handles = report({"GX1"});
    EXPECT_EQ(1u, manager->deviceCount());
    const ComponentHandle broken = fake->addDevice("GX2");
    // GX2's UserData has no Entries, so binding its search base fails with EComponentNotFound and
    // code -2019.
    fake->remove(fake->child(fake->child(broken, "UserData"), "Entries"));
    fake->devices.emplace_back(broken);
    ++fake->counter;
    try {
        manager->deviceCount();
        ADD_FAILURE() << "no failure";
    } catch (const EComponentNotFound& e) {
        EXPECT_STREQ("feature list 'Entries' is not available for this device ", e.what());
        EXPECT_EQ("qvPELLIX::ruvidir::ComponentLocatorBase::bindSearchBase (line: 1852)", e.errorOrigin());
        EXPECT_EQ(-2019, e.errorCode());
    }
    fake->calls.clear();
    // The failed sync has already stored the new counter, so this query only checks it and still
    // counts the first record.
    EXPECT_EQ(1u, manager->deviceCount());
    EXPECT_EQ(kCounterCheck, fake->calls);
    EXPECT_EQ(handles[0], manager->getDevice(0)->handle());
}

TEST_F(DeviceManagerTest, UpdateRescansAndRaisesItsFailure)
{
    manager->updateDeviceList();
    // The rescan is recorded with 0, 0. The scripted -2104 that follows is raised as
    // EDeviceManager.
    EXPECT_EQ(std::vector<std::string>{"DMR_RescanDevices(0, 0)"}, fake->callsOf("DMR_RescanDevices"));
    fake->script("DMR_RescanDevices", {{-2104}});
    try {
        manager->updateDeviceList();
        ADD_FAILURE() << "no failure";
    } catch (const EDeviceManager& e) {
        EXPECT_EQ(-2104, e.errorCode());
        EXPECT_EQ("qvPELLIX::ruvidir::DeviceManager::updateDeviceList (line: 5972)", e.errorOrigin());
    }
}

// Records make no call of their own when deleted; the library is released after them.
TEST_F(DeviceManagerTest, DestructionReleasesTheLibraryOnceAtTheEnd)
{
    report({"GX1", "GX2"});
    EXPECT_EQ(2u, manager->deviceCount());
    fake->calls.clear();
    // Destroying the manager frees its records first, and the only call left is the single
    // release.
    manager.reset();
    EXPECT_EQ(std::vector<std::string>{"DMR_Release()"}, fake->calls);
}

// The count of cameras left out is an extra some libraries give: a library without it, or
// one failing to answer, gives 0 and never an exception that would stop the refresh.
TEST(DeviceManager, DevicesLeftOutIsTheListsCountOrZero)
{
    struct Case {
        const char* name;
        std::function<void(FakeDeviceManager&)> library;
        unsigned long expected;
    };
    // Each case sets up DevicesLeftOut on the device list differently. The value 88 is parsed,
    // while "many", a failed search and a failed read each give 0.
    const Case cases[] = {
        {"no such property", [](FakeDeviceManager&) {}, 0},
        {"counted", [](FakeDeviceManager& f) { f.addProperty(f.deviceList, "DevicesLeftOut", "88"); }, 88},
        {"not a number", [](FakeDeviceManager& f) { f.addProperty(f.deviceList, "DevicesLeftOut", "many"); }, 0},
        {"the search fails",
         [](FakeDeviceManager& f) {
             f.addProperty(f.deviceList, "DevicesLeftOut", "88");
             f.always("DMR_FindComponent", -2021);
         },
         0},
        {"the read fails",
         [](FakeDeviceManager& f) {
             f.addProperty(f.deviceList, "DevicesLeftOut", "88");
             f.always("DMR_ReadPropertyString", -2031);
         },
         0},
    };
    for (const Case& c : cases) {
        // A fresh fake and a new manager per case. The library is changed after construction, so
        // devicesLeftOut reads it at the time of the call.
        FakeDeviceManager& library = FakeDeviceManager::Fresh();
        const DeviceManager manager;
        c.library(library);
        EXPECT_EQ(c.expected, manager.devicesLeftOut()) << c.name;
    }
}
