// A change waiting for the writers' lock of the system file: a holder that keeps it (a
// stopped process) makes the change fail after a bounded wait, naming the holder; a holder
// that ends lets it go on.
#include "tests/sim/SimTestSupport.h"
#include "tests/support/LockTaker.h"
#include "tests/support/TempSystem.h"

#include "sysfile/LockHolder.h"
#include "sysfile/SystemFile.h"

#include "qvsdk/TransportLayerApi.h"

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SimTest;

TEST(SystemFileLock, AStoppedHolderFailsAChangeAfterABoundedWaitNamingIt)
{
    TempSystem scratch;
    const std::string before = scratch.ReadText();
    LockTaker holder(scratch.systemPath(), true, 0);
    ASSERT_TRUE(holder.locked());

    TransportLayerSim library;
    EXPECT_EQ(1, IsDriverInstalled(library)) << "readers take no lock";
    EXPECT_EQ(TransportLayerApi::GC_ERR_IO, SwitchFilter(library, 2, true));
    const std::string error = LastError(library);
    EXPECT_NE(std::string::npos, error.find("simulated system file '" + scratch.systemPath() +
                                            "' is kept locked by process " + std::to_string(holder.pid()) + " ("))
        << error;
    EXPECT_NE(std::string::npos, error.find("for more than 5 seconds, so it was not changed")) << error;
    EXPECT_TRUE(IsUtf8(error)) << error;
    EXPECT_EQ(before, scratch.ReadText());
}

TEST(SystemFileLock, AHolderThatEndsLetsTheChangeGoOn)
{
    TempSystem scratch;
    LockTaker holder(scratch.systemPath(), false, 800);
    ASSERT_TRUE(holder.locked());
    TransportLayerSim library;
    EXPECT_EQ(0, SwitchFilter(library, 2, true)) << LastError(library);
    EXPECT_TRUE(scratch.Read()["adapters"][2]["filterEnabled"].get<bool>());
}

TEST(SystemFileLock, TheHolderIsTheFlockOfThatFileInProcLocks)
{
    const dev_t device = makedev(0x08, 0x02);
    const std::string locks = "1: POSIX  ADVISORY  WRITE 300 08:02:77 0 EOF\n"
                              "2: FLOCK  ADVISORY  WRITE 400 08:02:770 0 EOF\n"
                              "3: FLOCK  ADVISORY  WRITE 500 08:02:77 0 EOF\n"
                              "3: -> FLOCK  ADVISORY  WRITE 600 08:02:77 0 EOF\n"
                              "4: FLOCK  ADVISORY  WRITE 700 00:2a:88 0 EOF\n"
                              "5: FLOCK  ADVISORY  WRITE 710 00:2b:99 0 EOF\n"
                              "6: FLOCK  ADVISORY  WRITE 720 00:2c:99 0 EOF\n";
    const struct {
        dev_t device;
        ino_t inode;
        long pid;
    } cases[] = {
        {device, 77, 500},                // the flock, not the POSIX lock or the waiter
        {device, 770, 400},               // the whole inode number, not its start
        {makedev(0, 0x31), 88, 700},      // a device stat() shows otherwise: the inode's only flock
        {makedev(0, 0x31), 99, 0},        // two files with that inode: nobody is named
        {device, 12345, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pid, LockHolder::PidIn(locks, c.device, c.inode)) << c.inode;

    // This process's own lock, as the kernel lists it.
    TempSystem scratch;
    const int fd = ::open(scratch.systemPath().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(0, ::flock(fd, LOCK_EX));
    struct stat st {};
    ASSERT_EQ(0, ::fstat(fd, &st));
    const std::string holder = LockHolder::Of(st.st_dev, st.st_ino);
    EXPECT_EQ(0u, holder.find("process " + std::to_string(::getpid()) + " (")) << holder;
    ::close(fd);
    EXPECT_EQ("another process", LockHolder::Of(st.st_dev, st.st_ino));
}
