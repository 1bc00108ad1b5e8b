// The converter's save path: a failed save names the file and the reason,
// exits with status 2, leaves an existing job file as it was and leaves no
// temporary file behind. A log that cannot be opened never stops a job.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/Files.h"
#include "tests/robustness/ReadSupport.h"
#include "tests/support/Portable.h"
#include "tests/support/RunProgram.h"

namespace {

const std::string kOldJob = "Job..=OLD\nBlock_no=1\n***\n\n";

class Save : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Dxf2QvoPath().empty())
            GTEST_SKIP() << "dxf2qvo is not part of this build";
        input = inputs / "panel.dxf";
        WriteWhole(input, Drawing(Crosshair(2, 1) + Crosshair(2, 5)));
    }

    // The converter with its log kept in the inputs folder.
    ProgramRun Convert(const std::string& output, ProgramSetup setup = {})
    {
        setup.environment.push_back("QVO1_ERROR_LOG=" + (inputs / "error.txt"));
        return RunDxf2Qvo({input, output}, setup);
    }

    // A failed save: status 2 and a message on standard error that names
    // the file and says why.
    static void ExpectRefused(const ProgramRun& run, const std::string& output, const std::string& reason)
    {
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(output), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    }

    TempFolder inputs;
    TempFolder outputs;
    std::string input;
};

TEST_F(Save, WritesTheJobFile)
{
    const std::string output = outputs / "PANEL.QVO";
    const ProgramRun run = Convert(output);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string job = ReadWhole(output);
    EXPECT_TRUE(job.starts_with("Job..=" + (outputs / "PANEL") + "\r\n")) << job;
    EXPECT_NE(job.find("Block_no=2\r\n"), std::string::npos) << job;
    EXPECT_EQ(Names(outputs.path), std::vector<std::string>{"PANEL.QVO"});
}

TEST_F(Save, TargetThatIsAFolder)
{
    const std::string output = outputs / "PANEL.QVO";
    std::filesystem::create_directory(output);
    WriteWhole(output + "/inside.txt", "kept");
    const ProgramRun run = Convert(output);
    ExpectRefused(run, output, std::strerror(EISDIR));
    EXPECT_TRUE(std::filesystem::is_directory(output));
    EXPECT_EQ(ReadWhole(output + "/inside.txt"), "kept");
    EXPECT_EQ(Names(outputs.path), std::vector<std::string>{"PANEL.QVO"});
}

TEST_F(Save, FolderThatDoesNotExist)
{
    const std::string output = outputs / "missing/PANEL.QVO";
    const ProgramRun run = Convert(output);
    ExpectRefused(run, output, std::strerror(ENOENT));
    EXPECT_EQ(Names(outputs.path), std::vector<std::string>{});
}

TEST_F(Save, DiskFullWhileWritingKeepsTheOldJob)
{
    // The file-size limit makes the job's writes fail part-way, as a full
    // disk does; the limit stays above what the log needs.
    SKIP_ON_WINDOWS("no file-size limit for a child process");
    const std::string output = outputs / "PANEL.QVO";
    WriteWhole(output, kOldJob);
    const ProgramRun run = Convert(output, ProgramSetup{.maxFileBytes = 100});
    ExpectRefused(run, output, std::strerror(EFBIG));
    EXPECT_EQ(ReadWhole(output), kOldJob);
    EXPECT_EQ(Names(outputs.path), std::vector<std::string>{"PANEL.QVO"});
}

TEST_F(Save, FolderWithoutWritePermissionKeepsTheOldJob)
{
    SKIP_ON_WINDOWS("a read-only folder attribute does not stop writing, and there is no other user to run as");
    // Every folder on the way stays reachable; only the last is locked.
    std::filesystem::permissions(inputs.path, std::filesystem::perms::all);
    std::filesystem::permissions(input, std::filesystem::perms::all);
    std::filesystem::permissions(outputs.path, std::filesystem::perms::all);
    const std::string folder = outputs / "locked";
    std::filesystem::create_directory(folder);
    const std::string output = folder + "/PANEL.QVO";
    WriteWhole(output, kOldJob);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                             std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    const ProgramRun run = Convert(output, ProgramSetup{.asNobody = true});
    ASSERT_NE(run.status, 126) << "could not give up root";
    ExpectRefused(run, output, std::strerror(EACCES));
    EXPECT_EQ(ReadWhole(output), kOldJob);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"PANEL.QVO"});
}

TEST_F(Save, FullDeviceIsReportedAndLeftADevice)
{
    // A device cannot take a renamed file's place without being destroyed,
    // so the job is written into it, and the failure must still show.
    struct stat before;
    if (OnWindows() || stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode))
        GTEST_SKIP() << "this system has no /dev/full";
    const std::vector<std::string> devBefore = Names("/dev");
    const ProgramRun run = Convert("/dev/full");
    ExpectRefused(run, "/dev/full", std::strerror(ENOSPC));
    struct stat after;
    ASSERT_EQ(stat("/dev/full", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(Names("/dev"), devBefore);
}

TEST_F(Save, NullDeviceTakesTheJob)
{
    const ProgramRun run = Convert(NullDevice());
    EXPECT_EQ(run.status, 0) << run.err;
    int error = 0;
    EXPECT_EQ(KindOf(NullDevice(), error), PathKind::Device);
}

TEST_F(Save, ALogThatCannotBeOpenedNeverStopsTheJob)
{
    // A POLYLINE ends the entities with a warning after both crosshairs.
    WriteWhole(input, Drawing(Crosshair(2, 1) + Crosshair(2, 5) + Pair(0, "POLYLINE")));
    const std::string output = outputs / "PANEL.QVO";
    const ProgramRun run =
        RunDxf2Qvo({input, output}, {.environment = {"QVO1_ERROR_LOG=" + (outputs / "no-such-folder/error.txt")}});
    EXPECT_EQ(run.status, 0) << run.err;
    // Named once on standard error, never in the job's stream.
    EXPECT_EQ(run.err.find("dxf2qvo: cannot open error log '" + (outputs / "no-such-folder/error.txt") +
                           "': No such file or directory\n"),
              0u)
        << run.err;
    EXPECT_EQ(run.out.find("Can't open error.txt"), std::string::npos) << run.out;
    EXPECT_NE(ReadWhole(output).find("Block_no=2\r\n"), std::string::npos);
    EXPECT_EQ(Names(outputs.path), std::vector<std::string>{"PANEL.QVO"});
}

}  // namespace
