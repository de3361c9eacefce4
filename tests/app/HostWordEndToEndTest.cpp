// The host word on files the stand-in libraries refuse or guard: the built program started
// with `host quit`, as an installer runs it, treats each as the libraries do. It runs in a
// network namespace of its own (unshare, as root), where no adapter is up: the discovery the
// word switches on sends nothing.
#include "tests/sim/ChildProcess.h"
#include "tests/support/Process.h"
#include "tests/support/TempSystem.h"

#include "sim/SimSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// unshare --net starts the program in a new network namespace, which needs root, hence the skip at
// the start of each test.
const char* const kUnshare = "/usr/bin/unshare";  // util-linux

// lstat reports on the link itself, not on its target. If it fails, the zeroed struct is returned,
// so the mode checks then fail.
struct stat LinkStat(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// True only if the file parses as an object whose host.discovery.interfaces is "up". Parsing is
// done without exceptions, so text that is no JSON gives a discarded value and false.
bool InHostMode(const std::string& path)
{
    std::ifstream in(path);
    const Json document = Json::parse(in, nullptr, false);
    return document.is_object() && document.contains("host") &&
           document["host"].value("discovery", Json::object()).value("interfaces", Json()) == "up";
}

// Holds the writers' lock while the program starts, and makes a change of its own under it.
std::unique_ptr<ChildProcess> WriterHoldingTheLock()
{
    // The child writes one byte to the pipe once it holds the lock, and the parent waits for that
    // byte before returning. The program is therefore started only while the lock is held.
    int ready[2];
    if (::pipe(ready) != 0)
        return nullptr;
    auto child = std::make_unique<ChildProcess>([&ready]() -> std::string {
        SimSystem system = SimSystem::OpenForChange();
        char locked = 'L';
        if (!system.ok() || ::write(ready[1], &locked, 1) != 1)
            return "cannot lock: " + system.problem();
        // Holds the lock for three seconds, so that the program started meanwhile must wait, then
        // renames the first adapter under the same lock.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        system.data()["adapters"][0]["name"] = "Renamed meanwhile";
        return system.save() ? "" : system.problem();
    });
    char answer = 0;
    const bool locked = ::read(ready[0], &answer, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    return locked ? std::move(child) : nullptr;
}

}  // namespace

TEST(HostWordEndToEnd, FilesTheLibrariesRefuseOrGuardAreTreatedAsTheyTreatThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a network namespace of its own (root), or discovery would leave the machine";
    // Each case makes an unusual system file before the run, then checks what the program left
    // there.
    const struct {
        const char* name;
        std::function<void(const TempSystem&)> make;
        std::function<void(const TempSystem&)> check;
    } cases[] = {
        {"a FIFO", [](const TempSystem& s) { ::unlink(s.systemPath().c_str()), ::mkfifo(s.systemPath().c_str(), 0644); },
         [](const TempSystem& s) { EXPECT_TRUE(S_ISFIFO(LinkStat(s.systemPath()).st_mode)); }},
        {"a link to /dev/zero",
         [](const TempSystem& s) { ::unlink(s.systemPath().c_str()), ::symlink("/dev/zero", s.systemPath().c_str()); },
         [](const TempSystem& s) { EXPECT_EQ("/dev/zero", fs::read_symlink(s.systemPath()).string()); }},
        {"nested 200,000 deep",
         [](const TempSystem& s) { s.MakeFile("system.json", std::string(200000, '[') + std::string(200000, ']')); },
         [](const TempSystem& s) { EXPECT_EQ(400000u, s.ReadText().size()); }},
        {"a symbolic link",
         [](const TempSystem& s) {
             ::rename(s.systemPath().c_str(), (s.folder() + "/real.json").c_str());
             ::symlink("real.json", s.systemPath().c_str());
         },
         [](const TempSystem& s) {
             // The change goes to the link's target, and the link itself is not replaced by a
             // regular file.
             EXPECT_TRUE(S_ISLNK(LinkStat(s.systemPath()).st_mode)) << "the link stays";
             EXPECT_TRUE(InHostMode(s.folder() + "/real.json"));
         }},
        {"mode 0444", [](const TempSystem& s) { ::chmod(s.systemPath().c_str(), 0444); },
         [](const TempSystem& s) {
             // Even run as root, the program must leave a 0444 file out of host mode and with its
             // mode unchanged.
             EXPECT_FALSE(InHostMode(s.systemPath()));
             EXPECT_EQ(0444u, LinkStat(s.systemPath()).st_mode & 07777);
         }},
        {"another owner",
         [](const TempSystem& s) {
             ::chown(s.systemPath().c_str(), 65534, 65534), ::chmod(s.systemPath().c_str(), 0640);
         },
         [](const TempSystem& s) {
             // The file is changed, yet it keeps uid and gid 65534 and mode 0640.
             EXPECT_TRUE(InHostMode(s.systemPath()));
             const struct stat st = LinkStat(s.systemPath());
             EXPECT_EQ(65534u, st.st_uid);
             EXPECT_EQ(65534u, st.st_gid);
             EXPECT_EQ(0640u, st.st_mode & 07777);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempSystem system;
        c.make(system);
        // HOME and XDG_CONFIG_HOME both name the temp folder, and no QVSIM_SYSTEM is given here.
        const ProcessResult run = Process::Run({kUnshare, "--net", KESTRINE_BIN, "host", "quit"},
                                               {{"HOME", system.folder()}, {"XDG_CONFIG_HOME", system.folder()}});
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(0, run.exitCode) << run.output;
        c.check(system);
        // No file with .tmp in its name may be left in the folder after any case.
        for (const auto& entry : fs::directory_iterator(system.folder()))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << "left over: " << entry.path();
    }
}

// A writer that holds the lock when the word comes: the word waits for it and keeps its change.
TEST(HostWordEndToEnd, AChangeAnotherProcessIsMakingIsKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a network namespace of its own (root), or discovery would leave the machine";
    TempSystem system;
    // The writer already holds the lock when the program starts.
    auto writer = WriterHoldingTheLock();
    ASSERT_TRUE(writer);
    const ProcessResult run = Process::Run({kUnshare, "--net", KESTRINE_BIN, "host", "quit"},
                                           {{"HOME", system.folder()}, {"XDG_CONFIG_HOME", system.folder()}});
    EXPECT_EQ(0, run.exitCode) << run.output;
    // An empty result means that the writer locked the file and saved its own change without a
    // problem.
    EXPECT_EQ("", writer->Result());
    EXPECT_TRUE(InHostMode(system.systemPath()));
    // Both changes survive, the writer's rename and the program's host mode, so the program read
    // the file only after the writer had saved.
    EXPECT_EQ("Renamed meanwhile", system.Read()["adapters"][0]["name"]);
}
