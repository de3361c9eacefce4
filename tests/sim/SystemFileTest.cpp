// What is at the simulated system file's path, and several processes writing it at once.
#include "tests/sim/ChildProcess.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/TempSystem.h"

#include "sim/SimSystem.h"
#include "sim/TransportLayerSim.h"

#include "qvsdk/TransportLayerApi.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace SimTest;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

// The system file is moved to real.json and replaced by a relative link to it. After a change, the
// link must still be a link and the target must hold the change. The target's mode 0640 must be
// kept, and, when running as root, its owner and group too.
TEST(SystemFile, AWriteGoesThroughASymbolicLinkToItsTargetKeepingModeAndOwner)
{
    TempSystem scratch;
    const std::string real = scratch.folder() + "/real.json";
    // Moving the original aside and linking to it keeps the same content, so the filter switch
    // below has a valid document to change.
    ASSERT_EQ(0, ::rename(scratch.systemPath().c_str(), real.c_str()));
    // The link target is relative, so it resolves against the link's own folder, not the working
    // directory.
    ASSERT_EQ(0, ::symlink("real.json", scratch.systemPath().c_str()));
    ASSERT_EQ(0, ::chmod(real.c_str(), 0640));
    // Giving the file to another owner needs root; without it only the mode is checked.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(0, ::chown(real.c_str(), 65534, 65534));
    }

    TransportLayerSim library;
    ASSERT_EQ(0, SwitchFilter(library, 2, true)) << LastError(library);

    // lstat examines the link itself rather than following it to real.json.
    struct stat link {};
    ASSERT_EQ(0, ::lstat(scratch.systemPath().c_str(), &link));
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link stays a link";
    EXPECT_TRUE(Json::parse(ReadFile(real))["adapters"][2]["filterEnabled"].get<bool>()) << "the target is written";
    const struct stat target = StatOf(real);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    EXPECT_EQ(0640u, target.st_mode & 07777);
    if (root) {
        EXPECT_EQ(65534u, target.st_uid);
        EXPECT_EQ(65534u, target.st_gid);
    }
    // Exactly these two names: a temporary file written beside the link or the target and not
    // renamed away would show as a third name.
    EXPECT_EQ((std::set<std::string>{"real.json", "system.json"}), NamesIn(scratch.folder())) << "no file left over";
}

// With the link dangling, opening creates the demo system at the link's target, inside a state
// folder that did not exist, and leaves the link in place.
TEST(SystemFile, ALinkToAMissingFileGetsTheDemoSystemAtItsTarget)
{
    TempSystem scratch;
    ::unlink(scratch.systemPath().c_str());
    ASSERT_EQ(0, ::symlink("state/real.json", scratch.systemPath().c_str()));
    // Open alone must create the file; no library call is made here.
    const SimSystem system = SimSystem::Open();
    ASSERT_TRUE(system.ok()) << system.problem();
    EXPECT_EQ(3u, system.data()["adapters"].size());
    // symlink_status does not follow links, so this proves real.json is a file of its own and not
    // another link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(scratch.folder() + "/state/real.json")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(scratch.systemPath())));
}

TEST(SystemFile, AFileWithoutWritePermissionIsRefusedWithAClearTextAndLeftAsItIs)
{
    // None of these modes has any write bit, and 0555 also keeps execute bits, so the mode shown
    // in the message is checked in all four octal digits.
    for (const mode_t mode : {0444, 0400, 0555}) {
        TempSystem scratch;
        // The text is taken before the mode change, so the refused change can be shown to leave
        // every byte as it was.
        const std::string before = scratch.ReadText();
        ASSERT_EQ(0, ::chmod(scratch.systemPath().c_str(), mode));
        TransportLayerSim library;
        // Reads must still succeed on a file that only lacks write permission; only the change is
        // refused.
        EXPECT_EQ(1, IsDriverInstalled(library)) << "reading it still works";
        EXPECT_EQ(TransportLayerApi::GC_ERR_IO, SwitchFilter(library, 2, true)) << std::oct << mode;
        char text[16];
        // For mode 0400 this gives "(mode 0400)"; %04o pads to four octal digits, and 16 bytes
        // hold that text with its terminator.
        std::snprintf(text, sizeof text, "(mode %04o)", static_cast<unsigned>(mode));
        const std::string error = LastError(library);
        EXPECT_NE(std::string::npos, error.find(std::string("is not writable ") + text)) << error;
        EXPECT_NE(std::string::npos, error.find(scratch.systemPath())) << error;
        EXPECT_EQ(before, scratch.ReadText());
        // The mode must be unchanged too: making the file writable in order to change it would
        // show here.
        EXPECT_EQ(mode, StatOf(scratch.systemPath()).st_mode & 07777);
    }
}

// A file on a read-only mount cannot be written whatever its mode says. Mounted in a mount
// namespace of the test's own, as root.
TEST(SystemFile, AFileOnAReadOnlyMountIsRefusedSayingSo)
{
    // unshare(CLONE_NEWNS) and mount both need root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    const struct {
        const char* kind;
        std::function<bool(const std::string&)> makeReadOnly;  // of the folder
    } cases[] = {
        {"tmpfs remounted read-only",
         [](const std::string& folder) {
             // Remounts the tmpfs that the child mounted on the folder, turning it read-only after
             // system.json was written into it.
             return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
         }},
        {"read-only bind mount",
         [](const std::string& folder) {
             // A bind mount ignores MS_RDONLY when it is created, so the folder is first bound
             // onto itself and then that bind is remounted read-only.
             return ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                    ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
         }},
    };
    for (const auto& c : cases) {
        TempSystem scratch;
        const std::string folder = scratch.folder() + "/mounted";
        const std::string text = scratch.ReadText();
        // The mounts happen in a child process so that its private mount namespace, and the
        // read-only mount with it, ends with the child. The child answers an empty text when every
        // check passes, or the reason it stopped.
        ChildProcess child([&]() -> std::string {
            // Making / recursively private keeps the child's new mounts from propagating back into
            // the parent's namespace.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mkdir(folder.c_str(), 0755) != 0 || ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0)
                return std::string("cannot mount in a namespace of its own: ") + std::strerror(errno);
            const std::string path = folder + "/system.json";
            // The copy must be written before the folder turns read-only; afterwards nothing could
            // create it.
            std::ofstream(path) << text;
            if (!c.makeReadOnly(folder))
                return std::string("cannot make it read-only: ") + std::strerror(errno);
            ::setenv("QVSIM_SYSTEM", path.c_str(), 1);
            // The library is created after QVSIM_SYSTEM names the mounted file, so the calls below
            // use that file.
            TransportLayerSim library;
            if (IsDriverInstalled(library) != 1)
                return "reading failed: " + LastError(library);
            if (SwitchFilter(library, 2, true) != TransportLayerApi::GC_ERR_IO)
                return "the change did not fail";
            const std::string error = LastError(library);
            if (error.find("simulated system file '" + path + "' is on a read-only file system") == std::string::npos)
                return "told: " + error;
            // The file on the read-only mount must still hold exactly the text written into it.
            return ReadFile(path) == text ? "" : "the file changed";
        });
        // An empty result means every check inside the child passed; c.kind names the case that
        // did not.
        EXPECT_EQ("", child.Result()) << c.kind;
    }
}

TEST(SystemFile, ALinkPlantedUnderATemporaryNameIsNeverWrittenThrough)
{
    // Links at the system path plus ".tmp", and plus ".tmp." and this process id, point at
    // victim.txt. The change must succeed without writing through any of them.
    TempSystem scratch;
    const std::string victim = scratch.MakeFile("victim.txt", "untouched");
    for (const std::string& name : {scratch.systemPath() + ".tmp", scratch.systemPath() + ".tmp." + std::to_string(::getpid())})
        ASSERT_EQ(0, ::symlink(victim.c_str(), name.c_str()));
    TransportLayerSim library;
    ASSERT_EQ(0, SwitchFilter(library, 2, true)) << LastError(library);
    EXPECT_EQ("untouched", ReadFile(victim));
    // The change still reached the real system file.
    EXPECT_TRUE(scratch.Read()["adapters"][2]["filterEnabled"].get<bool>());
}

TEST(SystemFile, AnythingButARegularFileOfAtMost64MiBFailsEveryCallWithTheReason)
{
    // Each case puts something other than a regular file of at most 64 MiB where the file is read
    // from. SimSystem::Open and each library call must then fail, naming the reason, and the thing
    // must keep its type.
    const struct {
        const char* kind;
        std::function<std::string(const TempSystem&)> make;  // answers the path to name
        const char* reason;
    } cases[] = {
        {"FIFO",
         [](const TempSystem& s) {
             ::unlink(s.systemPath().c_str());
             ::mkfifo(s.systemPath().c_str(), 0644);
             return s.systemPath();
         },
         "is a FIFO, not a regular file"},
        {"folder",
         [](const TempSystem& s) {
             ::unlink(s.systemPath().c_str());
             ::mkdir(s.systemPath().c_str(), 0755);
             return s.systemPath();
         },
         "is a folder, not a regular file"},
        {"socket",
         [](const TempSystem& s) {
             ::unlink(s.systemPath().c_str());
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", s.systemPath().c_str());
             // Binding creates the socket file at the path, and the file stays after the
             // descriptor is closed, which is all this case needs.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
             ::close(fd);
             return s.systemPath();
         },
         "is a socket, not a regular file"},
        {"device", [](const TempSystem&) { return std::string("/dev/zero"); }, "is a character device, not a regular file"},
        {"link to a device",
         [](const TempSystem& s) {
             ::unlink(s.systemPath().c_str());
             ::symlink("/dev/zero", s.systemPath().c_str());
             return s.systemPath();
         },
         "is a character device, not a regular file"},
        {"huge file",
         [](const TempSystem& s) {
             ::truncate(s.systemPath().c_str(), (off_t{64} << 20) + 1);
             // truncate grew the file to (64 << 20) + 1 = 67108865 bytes, one more than 64 MiB;
             // that number appears in the expected reason.
             return s.systemPath();
         },
         "is larger than 64 MiB (67108865 bytes)"},
    };
    for (const auto& c : cases) {
        TempSystem scratch;
        // For the device case the path is /dev/zero itself, not the scratch system path.
        const std::string path = c.make(scratch);
        ::setenv("QVSIM_SYSTEM", path.c_str(), 1);
        // The type is taken before any call; stat follows links, so the link to /dev/zero reads as
        // a character device.
        const auto kind = StatOf(path).st_mode & S_IFMT;

        const SimSystem system = SimSystem::Open();
        EXPECT_FALSE(system.ok()) << c.kind;
        EXPECT_NE(std::string::npos, system.problem().find("simulated system file '" + path + "' " + c.reason))
            << system.problem();
        TransportLayerSim library;
        // Even a read such as IsDriverInstalled fails, not only changes.
        EXPECT_EQ(TransportLayerApi::GC_ERR_IO, IsDriverInstalled(library)) << c.kind;
        EXPECT_NE(std::string::npos, LastError(library).find(c.reason)) << LastError(library);
        EXPECT_EQ(TransportLayerApi::GC_ERR_IO, SwitchFilter(library, 0, false)) << c.kind;
        EXPECT_EQ(kind, StatOf(path).st_mode & S_IFMT) << c.kind << " is left as it is";
    }
}

// Each process switches the filter of its own adapter again and again, and checks after
// each switch that the file holds it: a write based on a read older than another process's
// write would take that write back.
TEST(SystemFile, WritersInSeveralProcessesNeverLoseEachOthersChanges)
{
    // Four writers of 120 rounds each give 480 writes, interleaved by the scheduler, so stale
    // reads have many chances to show.
    const int kWriters = 4;
    const int kRounds = 120;
    // The driver is installed and there is one adapter per writer, so each writer changes only its
    // own adapter.
    Json document = Json::parse(R"({"driver": {"installed": true}, "adapters": []})");
    for (int i = 0; i < kWriters; ++i)
        document["adapters"].push_back({{"name", "Port " + std::to_string(i)}, {"guid", "{" + std::to_string(i) + "}"}});
    TempSystem scratch(document);

    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        // writer is captured by value, so each child keeps its own index after the loop moves on.
        writers.push_back(std::make_unique<ChildProcess>([writer]() -> std::string {
            TransportLayerSim library;
            for (int round = 0; round < kRounds; ++round) {
                // Even rounds enable and odd rounds disable. Round 119 is the last and is odd, so
                // every adapter ends disabled.
                const bool enabled = round % 2 == 0;
                if (SwitchFilter(library, static_cast<uint64_t>(writer), enabled) != 0)
                    return LastError(library);
                const SimSystem system = SimSystem::Open();
                // A missing filterEnabled counts as the opposite of what was written, so a change
                // lost entirely is caught too.
                if (!system.ok() || system.data()["adapters"][writer].value("filterEnabled", !enabled) != enabled)
                    return "writer " + std::to_string(writer) + " lost its change of round " + std::to_string(round);
            }
            return "";
        }));
    }
    for (auto& writer : writers)
        EXPECT_EQ("", writer->Result());
    const Json written = scratch.Read();
    for (const auto& adapter : written["adapters"])
        EXPECT_EQ(Json(false), adapter["filterEnabled"]) << adapter;
    // Only system.json remains, so no writer left a temporary file behind.
    EXPECT_EQ(std::set<std::string>{"system.json"}, NamesIn(scratch.folder())) << "no temporary file is left";
}
