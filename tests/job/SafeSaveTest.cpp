/*
 * Saves a layout of 20 blocks into a fresh temporary folder and checks what the save leaves
 * behind. The usual path is to put an old job at the target, save over it, then compare the
 * result, the message, the file's text with WriteJob's output for the same path, and the folder's
 * names, where a leftover temporary file would show. To watch or break a save half-way, a test
 * installs a table of three calls (file sync, rename, folder sync) with SetSaveSystemCalls. Those
 * lambdas report through globals, and the table stays in force until it is taken out, by TearDown
 * at the latest. The last two tests save in a child process, under a file-size limit or as another
 * user.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "job/ImageBlock.h"
#include "job/JobChecks.h"
#include "job/LayoutType.h"
#include "job/SafeSave.h"
#include "platform/Files.h"
#include "tests/support/Portable.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

// A written job has the target's path after "Job..=", so comparing a file with this text tells
// whether the old job survived.
const std::string kOldJob = "Job..=OLD\r\n";

// The job's text contains its own path, so path must be the one given to the save, even where a
// link leads the bytes to another file.
std::string Expected(LayoutType& layout, const std::string& path)
{
    return CaptureStream([&](std::FILE* stream) { layout.WriteJob(path.c_str(), stream); });
}

// Permission bits as a plain number, comparable with octal: owner read and write plus group read
// give 0400 + 0200 + 0040 = 0640.
int Mode(const std::string& path)
{
    return static_cast<int>(fs::status(path).permissions() & fs::perms::mask);
}

// Each test gets its own folder and its own layout, so a test may change a block or lock a folder
// without touching the next one.
struct SafeSave : ::testing::Test {
    void SetUp() override
    {
        folder = MakeTempFolder("qvo1-safesave-");
        ASSERT_FALSE(folder.empty());
        // Reachable for the unprivileged case.
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        // Centres run (0, 0), (1, 2) up to (19, 38), so no two blocks share a place.
        for (int i = 0; i < 20; ++i) {
            ImageBlock t;
            t.SetCenter(Point(i, 2 * i));
            layout.AppendBlock(t);
        }
    }
    void TearDown() override
    {
        // Must happen even when a failed ASSERT left the test early, or the next test would save
        // through this one's table.
        SetSaveSystemCalls(nullptr);
        std::error_code ec;
        // Rights come back from the outside in: the folder first, so that it can be listed, then
        // its entries. Without write permission on a subfolder, remove_all could not delete what
        // is in it. Errors go to ec, since some entries may refuse the change.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& e : fs::recursive_directory_iterator(folder, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder, ec);
    }
    std::string Path(const std::string& name) const { return JoinPath(folder, name); }
    std::string folder;
    LayoutType layout;
};

TEST_F(SafeSave, WritesTheJobUnderTheTargetName)
{
    const std::string target = Path("PANEL.QVO");
    // Starts non-empty so that the check below proves a successful save clears it.
    std::string message = "x";
    ASSERT_EQ(SaveJobSafely(layout, target, message), 0) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(ReadWhole(target), Expected(layout, target));
    // The first line holds the path without its extension: a target ending in PANEL.QVO gives a
    // line ending in PANEL.
    EXPECT_TRUE(ReadWhole(target).starts_with("Job..=" + Path("PANEL") + "\r\n"));
    // The whole list is compared, so a temporary file left beside the job fails here too.
    EXPECT_EQ(Names(folder), std::vector<std::string>{"PANEL.QVO"});
    if (!OnWindows()) {
        EXPECT_EQ(Mode(target), NewFileMode());
    }
}

// Windows' own rename refuses an existing target; the save replaces it.
TEST_F(SafeSave, ReplacesAnExistingJob)
{
    const std::string target = Path("PANEL.QVO");
    WriteWhole(target, kOldJob);
    std::string message;
    ASSERT_EQ(SaveJobSafely(layout, target, message), 0) << message;
    EXPECT_EQ(ReadWhole(target), Expected(layout, target));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"PANEL.QVO"});
    // And again over the new one.
    ASSERT_EQ(SaveJobSafely(layout, target, message), 0) << message;
    EXPECT_EQ(Names(folder), std::vector<std::string>{"PANEL.QVO"});
}

// The desktop program's Save and the converter alike: a link to a job file
// stays a link, and the file it names gets the new job (renaming over the
// link would leave the named file old and turn the link into a copy).
TEST_F(SafeSave, LinkedJobIsSavedThroughTheLink)
{
    SKIP_ON_WINDOWS("links need privileges there");
    fs::create_directory(Path("jobs"));
    const std::string real = JoinPath(Path("jobs"), "PANEL.QVO");
    WriteWhole(real, kOldJob);
    const std::string link = Path("LINK.QVO");
    // A relative link text is resolved from the folder the link lies in, not from the working
    // directory. The chain is CHAIN.QVO to LINK.QVO to jobs/PANEL.QVO, so following a single link
    // would not reach the file.
    fs::create_symlink("jobs/PANEL.QVO", link);
    const std::string chained = Path("CHAIN.QVO");
    fs::create_symlink("LINK.QVO", chained);
    std::string message;
    ASSERT_EQ(SaveJobSafely(layout, chained, message), 0) << message;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chained));
    // The job names the path the operator chose.
    EXPECT_EQ(ReadWhole(real), Expected(layout, chained));
    // The folder of the real file is the one listed, as a leftover temporary file beside the real
    // job would show there.
    EXPECT_EQ(Names(Path("jobs")), std::vector<std::string>{"PANEL.QVO"});
}

TEST_F(SafeSave, ReplacingKeepsTheMode)
{
    SKIP_ON_WINDOWS("files have no mode bits");
    const std::string target = Path("PANEL.QVO");
    WriteWhole(target, kOldJob);
    // This is 0640. The new job arrives as a different file, so the mode has to be carried over to
    // it before or after the rename.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string message;
    ASSERT_EQ(SaveJobSafely(layout, target, message), 0) << message;
    EXPECT_EQ(ReadWhole(target), Expected(layout, target));
    EXPECT_EQ(Mode(target), 0640);
}

// Three targets that cannot be written: a folder, a file in a folder that does not exist, and a
// file below a plain file. Each must give -1 with the system's own text for its error, and change
// nothing on the disk.
TEST_F(SafeSave, Refusals)
{
    fs::create_directory(Path("PANEL.QVO"));
    // The folder at the target has content, so the checks at the end can tell an untouched folder
    // from one that was emptied or replaced.
    WriteWhole(JoinPath(Path("PANEL.QVO"), "inside"), "kept");
    WriteWhole(Path("plain"), "file");
    const struct {
        std::string target;
        int error;
    } cases[] = {
        {Path("PANEL.QVO"), EISDIR},
        {JoinPath(Path("missing"), "PANEL.QVO"), ENOENT},
        {JoinPath(Path("plain"), "PANEL.QVO"), ENOTDIR},
    };
    for (const auto& c : cases) {
        std::string message;
        EXPECT_EQ(SaveJobSafely(layout, c.target, message), -1) << c.target;
        EXPECT_EQ(message, "cannot write job file '" + c.target + "': " + std::strerror(c.error));
    }
    EXPECT_EQ(ReadWhole(JoinPath(Path("PANEL.QVO"), "inside")), "kept");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"PANEL.QVO", "plain"}));
    EXPECT_EQ(Names(Path("PANEL.QVO")), std::vector<std::string>{"inside"});
}

// The null device takes the job in place and stays a device.
TEST_F(SafeSave, NullDeviceIsWrittenInPlace)
{
    int error = 0;
    ASSERT_EQ(KindOf(NullDevice(), error), PathKind::Device);
    std::string message;
    EXPECT_EQ(SaveJobSafely(layout, NullDevice(), message), 0) << message;
    // Had the save renamed a file over the device, the kind would no longer be Device.
    EXPECT_EQ(KindOf(NullDevice(), error), PathKind::Device);
}

// The durable order, watched through the system calls: the data on disk,
// then the rename, then the folder that holds the new name.
std::vector<std::string> g_steps;
// Each entry notes its step first and then passes the call on, so the save really happens and
// g_steps keeps the order of the calls.
const SaveSystemCalls kRecording{
    [](std::FILE* stream) {
        g_steps.push_back("sync file");
        return SystemSaveCalls().syncFile(stream);
    },
    [](const std::string& from, const std::string& to) {
        // The hidden name is cut to ".PANEL.QVO.", which is 11 characters, because what follows is
        // not fixed and could not be compared.
        g_steps.push_back("rename " + FileNameOf(from).substr(0, 11) + " to " + FileNameOf(to));
        return SystemSaveCalls().replaceFile(from, to);
    },
    [](const std::string& folder) {
        g_steps.push_back("sync folder " + folder);
        return SystemSaveCalls().syncFolder(folder);
    },
};

TEST_F(SafeSave, SyncsTheFolderAfterTheRename)
{
    const std::string target = Path("PANEL.QVO");
    WriteWhole(target, kOldJob);
    // The list is global and only ever appended to, so steps from an earlier run in the same
    // process would otherwise stand in front.
    g_steps.clear();
    SetSaveSystemCalls(&kRecording);
    std::string message;
    ASSERT_EQ(SaveJobSafely(layout, target, message), 0) << message;
    EXPECT_EQ(g_steps,
              (std::vector<std::string>{"sync file", "rename .PANEL.QVO. to PANEL.QVO", "sync folder " + folder}));
    EXPECT_EQ(ReadWhole(target), Expected(layout, target));
}

// On Linux the new job has no name while it is written and synced (a program
// killed then leaves nothing behind), and gets its hidden one for the rename.
std::string g_namesAtSync, g_namesAtRename;
// The lambdas in the tables capture nothing, so they learn which folder to list from here; it must
// be set before the save starts.
std::string g_watchedFolder;

// Joins the names with spaces and writes a temporary name's varying tail as "*", so a folder
// holding the hidden file and the job reads ".PANEL.QVO.* PANEL.QVO".
std::string NamesText(const std::string& folder)
{
    std::string text;
    for (const std::string& name : Names(folder))
        text += (text.empty() ? "" : " ") + (name.starts_with(".PANEL.QVO.") ? name.substr(0, 11) + "*" : name);
    return text;
}

TEST_F(SafeSave, TheNewJobIsNamedOnlyOnceItIsOnTheDisk)
{
    SKIP_ON_WINDOWS("every file has a name there");
    // Static because only the table's address is handed over: if the body ends early, the table
    // must outlive it until TearDown takes it out.
    static const SaveSystemCalls watching{
        [](std::FILE* stream) {
            g_namesAtSync = NamesText(g_watchedFolder);
            return SystemSaveCalls().syncFile(stream);
        },
        [](const std::string& from, const std::string& to) {
            g_namesAtRename = NamesText(g_watchedFolder);
            return SystemSaveCalls().replaceFile(from, to);
        },
        SystemSaveCalls().syncFolder,
    };
    const std::string target = Path("PANEL.QVO");
    WriteWhole(target, kOldJob);
    g_watchedFolder = folder;
    SetSaveSystemCalls(&watching);
    std::string message;
    EXPECT_EQ(SaveJobSafely(layout, target, message), 0) << message;
    SetSaveSystemCalls(nullptr);
    EXPECT_EQ(g_namesAtSync, "PANEL.QVO");
    EXPECT_EQ(g_namesAtRename, ".PANEL.QVO.* PANEL.QVO");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"PANEL.QVO"});
    EXPECT_EQ(ReadWhole(target), Expected(layout, target));
}

// A step that fails: the old job stays (or, once renamed, the failure to
// make it durable is still reported), and no temporary file is left.
TEST_F(SafeSave, FailingStepsAreReported)
{
    // A failing entry returns an error number, and the message must carry that number's text. The
    // other two entries stay the system's own, so just one step fails per table.
    static const SaveSystemCalls failSync{[](std::FILE*) { return EIO; }, SystemSaveCalls().replaceFile,
                                          SystemSaveCalls().syncFolder};
    static const SaveSystemCalls failRename{SystemSaveCalls().syncFile,
                                            [](const std::string&, const std::string&) { return EXDEV; },
                                            SystemSaveCalls().syncFolder};
    static const SaveSystemCalls failFolder{SystemSaveCalls().syncFile, SystemSaveCalls().replaceFile,
                                            [](const std::string&) { return EIO; }};
    // The folder sync comes after the rename, so when it fails the new job is already in place:
    // oldJobKept is false there though the save returns -1.
    const struct {
        const char* name;
        const SaveSystemCalls* calls;
        int error;
        bool oldJobKept;
    } cases[] = {
        {"file sync", &failSync, EIO, true},
        {"rename", &failRename, EXDEV, true},
        {"folder sync", &failFolder, EIO, false},
    };
    const std::string target = Path("PANEL.QVO");
    for (const auto& c : cases) {
        // Written anew for each case, so that no case depends on what the one before left at the
        // target.
        WriteWhole(target, kOldJob);
        SetSaveSystemCalls(c.calls);
        std::string message;
        EXPECT_EQ(SaveJobSafely(layout, target, message), -1) << c.name;
        SetSaveSystemCalls(nullptr);
        EXPECT_EQ(message, "cannot write job file '" + target + "': " + std::strerror(c.error)) << c.name;
        // Compared as two truths, so the folder sync case also fails if the old job is still
        // there.
        EXPECT_EQ(ReadWhole(target) == kOldJob, c.oldJobKept) << c.name;
        EXPECT_EQ(Names(folder), std::vector<std::string>{"PANEL.QVO"}) << c.name;
    }
}

// Handles this process holds on files whose name the system gives as
// linkText ("<path> (deleted)" once no name leads to the file any more).
int HandlesTo(const std::string& linkText)
{
    // Each entry of /proc/self/fd is a link whose text is the open file's path. The match is
    // exact, so a path with " (deleted)" is counted apart from the same path without it.
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        // Kept apart from ec so that one link that cannot be read is skipped and the count goes
        // on.
        std::error_code linkError;
        const fs::path target = fs::read_symlink(entry.path(), linkError);
        if (!linkError && target.string() == linkText)
            ++count;
    }
    return count;
}

std::string g_heldTarget;
// -1 means the step was never reached, which differs from 0, reached with no handle open.
int g_heldAtRename = -1, g_heldAtFolderSync = -1;

// The replaced job stays open, and so whole on the disk, until the folder
// holding the new name is synced; then this process lets it go, also when a
// step fails.
TEST_F(SafeSave, ReplacedJobIsHeldUntilTheFolderIsSynced)
{
    SKIP_ON_WINDOWS("a file open in this process cannot be replaced");
    if (!fs::exists("/proc/self/fd"))
        GTEST_SKIP() << "no /proc/self/fd to look at the handles";
    // The rename entry counts before it passes the call on, while the old job still has its name.
    // At the folder sync that name belongs to the new job, so the held file is found under the "
    // (deleted)" text.
    static const SaveSystemCalls watching{
        SystemSaveCalls().syncFile,
        [](const std::string& from, const std::string& to) {
            g_heldAtRename = HandlesTo(g_heldTarget);
            return SystemSaveCalls().replaceFile(from, to);
        },
        [](const std::string& folder) {
            g_heldAtFolderSync = HandlesTo(g_heldTarget + " (deleted)");
            return SystemSaveCalls().syncFolder(folder);
        },
    };
    static const SaveSystemCalls failingRename{
        SystemSaveCalls().syncFile,
        [](const std::string&, const std::string&) {
            g_heldAtRename = HandlesTo(g_heldTarget);
            return EXDEV;
        },
        SystemSaveCalls().syncFolder,
    };
    // Takes the watching rename, which really replaces the file; only the folder sync fails, after
    // counting.
    static const SaveSystemCalls failingFolderSync{
        SystemSaveCalls().syncFile,
        watching.replaceFile,
        [](const std::string&) {
            g_heldAtFolderSync = HandlesTo(g_heldTarget + " (deleted)");
            return EIO;
        },
    };
    const struct {
        const char* name;
        const SaveSystemCalls* calls;
        int result;
        int heldAtFolderSync;  // -1: not reached
    } cases[] = {
        {"saved", &watching, 0, 1},
        {"rename fails", &failingRename, -1, -1},
        {"folder sync fails", &failingFolderSync, -1, 1},
    };
    // The system gives resolved paths for open files, so a link in the temporary folder's path
    // would make the texts differ. Only the folder is resolved, as the job does not exist yet.
    g_heldTarget = (fs::canonical(folder) / "PANEL.QVO").string();
    for (const auto& c : cases) {
        WriteWhole(g_heldTarget, kOldJob);
        g_heldAtRename = g_heldAtFolderSync = -1;
        SetSaveSystemCalls(c.calls);
        std::string message;
        EXPECT_EQ(SaveJobSafely(layout, g_heldTarget, message), c.result) << c.name << ": " << message;
        SetSaveSystemCalls(nullptr);
        EXPECT_EQ(g_heldAtRename, 1) << c.name;
        EXPECT_EQ(g_heldAtFolderSync, c.heldAtFolderSync) << c.name;
        // Both texts are needed: after a failed rename the old job still has its name, after the
        // other cases it is a deleted file.
        EXPECT_EQ(HandlesTo(g_heldTarget), 0) << c.name;
        EXPECT_EQ(HandlesTo(g_heldTarget + " (deleted)"), 0) << c.name;
        // True only for the failed rename: -1 is not 0, and the folder sync was not reached. The
        // failed folder sync has 1 there, so the new job is expected.
        EXPECT_EQ(ReadWhole(g_heldTarget) == kOldJob, c.result != 0 && c.heldAtFolderSync < 0) << c.name;
    }
}

// A new job has nothing to hold.
TEST_F(SafeSave, NewJobHoldsNothing)
{
    SKIP_ON_WINDOWS("nothing is ever held there");
    if (!fs::exists("/proc/self/fd"))
        GTEST_SKIP() << "no /proc/self/fd to look at the handles";
    g_heldTarget = (fs::canonical(folder) / "NEW.QVO").string();
    // Starts at -1 so that the 0 expected below proves the rename was reached with nothing held.
    g_heldAtRename = -1;
    static const SaveSystemCalls watching{
        SystemSaveCalls().syncFile,
        [](const std::string& from, const std::string& to) {
            g_heldAtRename = HandlesTo(g_heldTarget);
            return SystemSaveCalls().replaceFile(from, to);
        },
        SystemSaveCalls().syncFolder,
    };
    SetSaveSystemCalls(&watching);
    std::string message;
    EXPECT_EQ(SaveJobSafely(layout, g_heldTarget, message), 0) << message;
    SetSaveSystemCalls(nullptr);
    EXPECT_EQ(g_heldAtRename, 0);
    EXPECT_EQ(ReadWhole(g_heldTarget), Expected(layout, g_heldTarget));
}

// The checked save: the checks reach the verdict once, before anything is
// reported, whether the job is then written, refused by the verdict or
// cannot be written; a refused job leaves the old one and no temporary file.
TEST_F(SafeSave, CheckedSaveJudgesOnceBeforeAnything)
{
    // Rewind makes the first block current. It is moved before the cases are built, so the job
    // text expected for "kept" already has the moved block.
    layout.Rewind();
    layout.GetCurrent()->SetCenter(Point(1e6, 0));  // off the table: a finding
    const JobCheckResult expected = CheckJob(layout);
    ASSERT_FALSE(expected.Clean());
    // Results are 0 for written, 1 for refused by the verdict and -1 for not writable. With a
    // missing folder and a refusal together the result is 1, since the verdict comes before the
    // attempt to write.
    const struct {
        const char* name;
        std::string target;
        bool keep;
        int result;
        std::string job;  // what the target holds afterwards; empty: no file
    } cases[] = {
        {"kept", Path("PANEL.QVO"), true, 0, Expected(layout, Path("PANEL.QVO"))},
        {"refused", Path("PANEL.QVO"), false, 1, kOldJob},
        {"no folder", Path("missing/PANEL.QVO"), true, -1, ""},
        {"no folder, refused", Path("missing/PANEL.QVO"), false, 1, ""},
        {"device", NullDevice(), true, 0, ""},
        {"device, refused", NullDevice(), false, 1, ""},
    };
    for (const auto& c : cases) {
        if (c.target == Path("PANEL.QVO"))
            WriteWhole(c.target, kOldJob);
        int verdicts = 0;
        JobCheckResult seen;
        std::string message;
        const int result = SaveJobChecked(
            layout, c.target,
            [&](JobCheckResult&& checks) {
                ++verdicts;
                // The checks arrive as an rvalue and are moved out, to be compared with CheckJob's
                // own result after the save.
                seen = std::move(checks);
                return c.keep;
            },
            message);
        EXPECT_EQ(result, c.result) << c.name << ": " << message;
        EXPECT_EQ(verdicts, 1) << c.name;
        EXPECT_EQ(DescribeJobChecks(seen), DescribeJobChecks(expected)) << c.name;
        EXPECT_EQ(seen.blocks, expected.blocks) << c.name;
        if (c.result == -1) {
            EXPECT_EQ(message, "cannot write job file '" + c.target + "': " + std::strerror(ENOENT)) << c.name;
        }
        if (!c.job.empty()) {
            EXPECT_EQ(ReadWhole(c.target), c.job) << c.name;
        }
        std::vector<std::string> names = Names(folder);
        EXPECT_EQ(names,
                  c.target == Path("PANEL.QVO") ? std::vector<std::string>{"PANEL.QVO"} : std::vector<std::string>{})
            << c.name;
        // Empties the folder for the next case, whose list of names may have to be empty; ec takes
        // the error when there is no such file.
        std::error_code ec;
        fs::remove(Path("PANEL.QVO"), ec);
    }
}

// A write that fails part-way (here the file-size limit, as a full disk
// would) leaves the old job and no temporary file.
TEST_F(SafeSave, FailedWriteKeepsTheOldJob)
{
    SKIP_ON_WINDOWS("no file-size limit for a child process");
    const std::string target = Path("PANEL.QVO");
    WriteWhole(target, kOldJob);
    // The limit binds the child alone, so this process can still read the files afterwards. The
    // child returns the message, or an empty text if the save succeeded, which then fails the
    // comparison.
    const std::string message = RunInChild({.maxFileBytes = 100}, [&] {
        std::string m;
        if (SaveJobSafely(layout, target, m) == 0)
            return std::string();
        return m;
    });
    EXPECT_EQ(message, "cannot write job file '" + target + "': " + std::strerror(EFBIG));
    EXPECT_EQ(ReadWhole(target), kOldJob);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"PANEL.QVO"});
}

// Permission bits do not stop root, so the save then runs as "nobody".
TEST_F(SafeSave, FolderWithoutWritePermission)
{
    SKIP_ON_WINDOWS("a read-only folder attribute does not stop writing, and there is no other user to run as");
    const std::string locked = Path("locked");
    fs::create_directory(locked);
    const std::string target = JoinPath(locked, "PANEL.QVO");
    WriteWhole(target, kOldJob);
    // Read and execute for everyone, write for no one: the old job can still be reached and read,
    // but no name can be added or replaced in the folder. This comes after the old job is written,
    // which needs the write permission.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string message = RunInChild({.asNobody = true}, [&] {
        std::string m;
        if (SaveJobSafely(layout, target, m) == 0)
            return std::string();
        return m;
    });
    EXPECT_EQ(message, "cannot write job file '" + target + "': " + std::strerror(EACCES));
    EXPECT_EQ(ReadWhole(target), kOldJob);
    EXPECT_EQ(Names(locked), std::vector<std::string>{"PANEL.QVO"});
}

}  // namespace
