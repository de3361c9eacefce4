// Calls on an unchanged system file cost the same at any size: the file is not read again
// while its stamp shows it unchanged, and a change by another process shows at the next call.
#include "tests/sim/ChildProcess.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/TempSystem.h"

#include "sim/DeviceManagerSim.h"
#include "sim/DeviceTree.h"
#include "sim/SimSystem.h"
#include "sysfile/SystemFile.h"
#include "sim/TransportLayerSim.h"

#include "qvsdk/TransportLayerApi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

using namespace SimTest;
using Json = nlohmann::ordered_json;

namespace {

timespec At(long seconds, long nanoseconds)
{
    return timespec{seconds, nanoseconds};
}

timespec Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// Opens and reads of one file, as inotify reports them.
class FileWatch {
public:
    explicit FileWatch(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~FileWatch() { ::close(fd_); }
    // The events since the last call.
    int Events()
    {
        int events = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
                ++events;
        }
        return events;
    }

private:
    int fd_;
};

// Reads the file until its stamp is settled, as it is a moment after the last change.
void WaitUntilSettled(const std::string& path)
{
    SystemFile file(path);
    SystemFile::Stamp stamp;
    for (int i = 0; i < 500 && !(file.peek(stamp) && stamp.settled(Now())); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(stamp.settled(Now()));
    ASSERT_TRUE(SimSystem::Open().ok());
}

uint8_t Enabled(TransportLayerSim& library, uint64_t binding)
{
    uint8_t enabled = 9;
    size_t size = 1;
    EXPECT_EQ(0, library.queryBindingInfo(binding, TransportLayerApi::BINDING_INFO_ENABLED, &enabled, &size));
    return enabled;
}

}  // namespace

TEST(SystemStamp, IsTrustedOnlyOnceTheFilesLastChangeIsOlderThanAClockTick)
{
    const struct {
        timespec modified;
        timespec changed;
        timespec now;
        bool settled;
    } cases[] = {
        {At(100, 1000), At(100, 1000), At(100, 10'000'000), false},   // the same tick
        {At(100, 1000), At(100, 1000), At(100, 200'000'000), true},   // long after
        {At(90, 1000), At(100, 1000), At(100, 20'000'000), false},    // set back, changed just now
        {At(200, 1000), At(100, 1000), At(150, 0), false},            // modified in the future
        {At(99, 990'000'000), At(99, 990'000'000), At(100, 100'000'000), true},
        {At(100, 0), At(100, 0), At(101, 0), false},                  // whole seconds: a coarse clock
        {At(100, 0), At(100, 0), At(104, 0), true},
    };
    for (const auto& c : cases) {
        SystemFile::Stamp stamp;
        stamp.modified = c.modified;
        stamp.changed = c.changed;
        EXPECT_EQ(c.settled, stamp.settled(c.now)) << c.modified.tv_sec << "." << c.modified.tv_nsec << " / "
                                                    << c.changed.tv_sec << "." << c.changed.tv_nsec << " at "
                                                    << c.now.tv_sec << "." << c.now.tv_nsec;
    }
}

TEST(SystemStamp, AnUnchangedFileIsNotReadAgainWhileAChangeShowsAtTheNextCall)
{
    TempSystem scratch;
    TransportLayerSim library;
    ASSERT_EQ(1, IsDriverInstalled(library));
    WaitUntilSettled(scratch.systemPath());
    FileWatch watch(scratch.systemPath());
    uint64_t count = 0;
    ASSERT_EQ(0, library.createBindingList("qv_gigecapture", &count));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(0, Enabled(library, 2));
    DeviceManagerSim devices;
    int32_t list = 0;
    ASSERT_EQ(0, devices.init(&list));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, devices.rescanDevices());
    EXPECT_EQ(0, watch.Events()) << "the file is not opened while unchanged";

    // Another process switches the filter, writing a new file in its place.
    ChildProcess writer([] {
        TransportLayerSim other;
        return SwitchFilter(other, 2, true) == 0 ? std::string() : LastError(other);
    });
    ASSERT_EQ("", writer.Result());
    EXPECT_EQ(1, Enabled(library, 2));

    // A change in place, of the same size, right after the file settled (an editor's).
    WaitUntilSettled(scratch.systemPath());
    uint32_t counter = 0;
    ASSERT_EQ(0, devices.changedCounter(list, &counter));
    std::string text = scratch.ReadText();
    text.replace(text.find("GX000417"), 8, "GX000418");
    std::ofstream(scratch.systemPath(), std::ios::trunc) << text;
    EXPECT_EQ(0, devices.rescanDevices());
    uint32_t after = 0;
    ASSERT_EQ(0, devices.changedCounter(list, &after));
    EXPECT_EQ(counter + 1, after) << "the changed serial number is seen";
    EXPECT_EQ(0, devices.release());
}

TEST(DeviceRescan, KeepsTheDevicesWhoseEntriesDidNotChange)
{
    Json devices = Json::parse(R"([
        {"serial": "A", "product": "a product named at length", "interfaces": ["{1}"]},
        {"serial": "B", "product": "P", "interfaces": ["{1}"]},
        {"serial": "C", "product": "P", "interfaces": ["{2}"]}])");
    DeviceTree tree;
    ASSERT_TRUE(tree.update(devices));
    const auto product = [&tree](size_t index) { return tree.find(tree.device(index), "Product", false, 0); };
    const auto state = [&tree](size_t index) {
        return tree.node(tree.find(tree.device(index), "State", false, 0))->value;
    };
    // A text too long to live inside its string object: taken again, it would move.
    const char* kept = tree.node(product(0))->value.data();

    devices[1]["product"] = "Q";
    devices.erase(2);
    EXPECT_TRUE(tree.update(devices));
    EXPECT_EQ(kept, tree.node(product(0))->value.data()) << "an unchanged device is not taken again";
    EXPECT_EQ("a product named at length", tree.node(product(0))->value);
    EXPECT_EQ("Q", tree.node(product(1))->value);
    EXPECT_EQ("Absent", state(2));

    EXPECT_FALSE(tree.update(devices)) << "the same devices again";
    EXPECT_EQ(kept, tree.node(product(0))->value.data());
    devices.push_back({{"serial", "C"}, {"product", "P"}, {"interfaces", {"{2}"}}});
    EXPECT_TRUE(tree.update(devices));
    EXPECT_EQ("Present", state(2)) << "back at its place";
    EXPECT_EQ(3u, tree.deviceCount());
}
