// A replaced file's last handle goes to a process of its own, and that
// process's close is the last one, so the freeing of the file's blocks never
// falls to the caller. Linux only: elsewhere nothing is handed over.
#include <gtest/gtest.h>

#ifdef __linux__

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/Files.h"
#include "tests/support/Portable.h"
#include "tests/support/WholeFile.h"

namespace {

namespace fs = std::filesystem;

// Handles of process pid that lead to linkText.
int HandlesIn(int pid, const std::string& linkText)
{
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(entry.path(), linkError);
        if (!linkError && target.string() == linkText)
            ++count;
    }
    return count;
}

std::string g_replacedLink;
int g_takerPid = 0;
int g_takerHandles = -1;
int g_ownHandles = -1;

class HandOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists("/proc/self/fd"))
            GTEST_SKIP() << "no /proc to look at the handles";
        folder = MakeTempFolder("qvo1-handover-");
        ASSERT_FALSE(folder.empty());
        target = (fs::canonical(folder) / "PANEL.QVO").string();
        g_replacedLink = target + " (deleted)";
        g_takerPid = 0;
        g_takerHandles = g_ownHandles = -1;
    }
    void TearDown() override
    {
        SetHandOverWatch(nullptr);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Holds the target and renames a new file over it.
    HeldFile Replace()
    {
        WriteWhole(target, "old job");
        const HeldFile held = HoldFile(target);
        const std::string fresh = JoinPath(folder, "NEW.QVO");
        WriteWhole(fresh, "new job");
        EXPECT_EQ(RenameOver(fresh, target), 0);
        return held;
    }
    std::string folder, target;
};

// Waits (without reaping it: the releases collect their takers) until the
// taker has ended; false when it has not within a few seconds. Only calls
// that succeed, so errno stays as the taker left it.
bool TakerEnds(int pid)
{
    for (int wait = 0; wait < 500; ++wait) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG | __WALL) == 0 &&
            info.si_pid == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The caller's own handle is closed first; the taker still holds the file
// then, however long the caller takes, and lets it go once told. Were the
// taker's close first, the caller's would free the file.
TEST_F(HandOver, TheTakersCloseIsTheLast)
{
    HeldFile held = Replace();
    ASSERT_GE(held.handle, 0);
    ASSERT_EQ(HandlesIn(getpid(), g_replacedLink), 1);
    SetHandOverWatch([](int pid) {
        // Time enough for a taker that does not wait to have closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        g_takerPid = pid;
        g_ownHandles = HandlesIn(getpid(), g_replacedLink);
        g_takerHandles = HandlesIn(pid, g_replacedLink);
    });
    errno = ENOTBLK;  // no call of the release or the taker fails
    ReleaseHeldFile(held, true);
    const int errnoAfterRelease = errno;
    SetHandOverWatch(nullptr);
    EXPECT_EQ(held.handle, -1);
    ASSERT_GT(g_takerPid, 0) << "nothing was handed over";
    EXPECT_EQ(g_ownHandles, 0);
    EXPECT_EQ(g_takerHandles, 1);
    EXPECT_EQ(errnoAfterRelease, ENOTBLK);
    ASSERT_TRUE(TakerEnds(g_takerPid)) << "the taker still waits";
    EXPECT_EQ(errno, ENOTBLK) << "the taker set this thread's errno";
    EXPECT_EQ(ReadWhole(target), "new job");
}

// A file that was not replaced, or a hold that got nothing, is closed here.
TEST_F(HandOver, NothingHandedOverUnlessReplaced)
{
    SetHandOverWatch([](int pid) { g_takerPid = pid; });
    WriteWhole(target, "old job");
    HeldFile held = HoldFile(target);
    ASSERT_GE(held.handle, 0);
    ReleaseHeldFile(held, false);
    EXPECT_EQ(held.handle, -1);
    EXPECT_EQ(g_takerPid, 0);
    EXPECT_EQ(HandlesIn(getpid(), target), 0);

    HeldFile none = HoldFile(JoinPath(folder, "MISSING.QVO"));
    EXPECT_EQ(none.handle, -1);
    ReleaseHeldFile(none, true);
    EXPECT_EQ(g_takerPid, 0);
}

// Many releases in a row: each taker ends and is collected by the next
// release, and none keeps the file past its end.
TEST_F(HandOver, TakersEndOneAfterTheOther)
{
    int last = 0;
    SetHandOverWatch([](int pid) { g_takerPid = pid; });
    for (int round = 0; round < 20; ++round) {
        HeldFile held = Replace();
        ASSERT_GE(held.handle, 0);
        ReleaseHeldFile(held, true);
        ASSERT_GT(g_takerPid, 0);
        EXPECT_NE(g_takerPid, last);
        last = g_takerPid;
        EXPECT_TRUE(TakerEnds(g_takerPid)) << round;
        EXPECT_EQ(HandlesIn(g_takerPid, g_replacedLink), 0) << round;
    }
    EXPECT_EQ(ReadWhole(target), "new job");
}

}  // namespace

#endif
