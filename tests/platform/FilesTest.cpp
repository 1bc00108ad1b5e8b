// Paths and files as each system reads them: folders of paths with drive
// letters and both separators, renames over existing files, device names.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "tests/support/Portable.h"
#include "tests/support/WholeFile.h"

namespace {

struct PathCase {
    const char* path;
    const char* folder;
    const char* name;
};

void ExpectSplits(const PathCase* cases, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(FolderOf(cases[i].path), cases[i].folder) << cases[i].path;
        EXPECT_EQ(FileNameOf(cases[i].path), cases[i].name) << cases[i].path;
    }
}

TEST(PathParts, Linux)
{
    if (OnWindows())
        GTEST_SKIP() << "Windows reads '\\' and drives (PathParts.Windows)";
    const PathCase cases[] = {
        {"PANEL.QVO", ".", "PANEL.QVO"},
        {"/PANEL.QVO", "/", "PANEL.QVO"},
        {"/home/op/PANEL.QVO", "/home/op", "PANEL.QVO"},
        {"jobs/PANEL.QVO", "jobs", "PANEL.QVO"},
        // A backslash and a colon are parts of names here.
        {"C:\\QVOJOB\\PANEL.QVO", ".", "C:\\QVOJOB\\PANEL.QVO"},
        {"/tmp/a\\b.QVO", "/tmp", "a\\b.QVO"},
    };
    ExpectSplits(cases, std::size(cases));
    EXPECT_EQ(JoinPath("/tmp", "x"), "/tmp/x");
    EXPECT_EQ(JoinPath("/", "x"), "/x");
}

TEST(PathParts, Windows)
{
    if (!OnWindows())
        GTEST_SKIP() << "'\\' and drives are Windows forms (PathParts.Linux)";
    const PathCase cases[] = {
        {"PANEL.QVO", ".", "PANEL.QVO"},
        {"C:\\QVOJOB\\PANEL.QVO", "C:\\QVOJOB", "PANEL.QVO"},
        {"C:/QVOJOB/PANEL.QVO", "C:/QVOJOB", "PANEL.QVO"},
        {"C:\\QVOJOB/sub\\PANEL.QVO", "C:\\QVOJOB/sub", "PANEL.QVO"},
        {"c:\\error.txt", "c:\\", "error.txt"},
        {"C:/PANEL.QVO", "C:/", "PANEL.QVO"},
        {"C:PANEL.QVO", "C:", "PANEL.QVO"},
        {"\\PANEL.QVO", "\\", "PANEL.QVO"},
        {"/PANEL.QVO", "/", "PANEL.QVO"},
        {"jobs\\PANEL.QVO", "jobs", "PANEL.QVO"},
        {"\\\\server\\share\\PANEL.QVO", "\\\\server\\share\\", "PANEL.QVO"},
        {"\\\\server\\share\\jobs\\PANEL.QVO", "\\\\server\\share\\jobs", "PANEL.QVO"},
        {"C:\\JOBS.V2\\PANEL", "C:\\JOBS.V2", "PANEL"},
    };
    ExpectSplits(cases, std::size(cases));
    EXPECT_EQ(JoinPath("C:\\QVOJOB", "x"), "C:\\QVOJOB\\x");
    EXPECT_EQ(JoinPath("C:/QVOJOB/", "x"), "C:/QVOJOB/x");
    EXPECT_EQ(JoinPath("C:\\", "x"), "C:\\x");
    EXPECT_EQ(JoinPath("C:", "x"), "C:x");  // the drive's current folder
}

// Absolute forms as the system reads the path: the job name is made of it.
TEST(PathParts, AbsoluteForms)
{
    const std::string here = TextOfPath(std::filesystem::current_path());
    const struct {
        const char* path;
        std::string absolute;
    } posix[] =
        {
            {"/home/op/jobs/../PANEL.QVO", "/home/op/PANEL.QVO"},
            {"/home/op/./PANEL.QVO", "/home/op/PANEL.QVO"},
            {"PANEL.QVO", JoinPath(here, "PANEL.QVO")},
        },
      windows[] = {
          {"C:\\QVOJOB\\sub\\..\\PANEL.QVO", "C:\\QVOJOB\\PANEL.QVO"},
          {"C:/QVOJOB/PANEL.QVO", "C:\\QVOJOB\\PANEL.QVO"},
          {"PANEL.QVO", JoinPath(here, "PANEL.QVO")},
          // A share stays a share, not a folder of the current drive.
          {"\\\\server\\share\\jobs\\..\\PANEL.QVO", "\\\\server\\share\\PANEL.QVO"},
          {"//server/share/PANEL.QVO", "\\\\server\\share\\PANEL.QVO"},
          // The long form is taken as it stands.
          {"\\\\?\\C:\\QVOJOB\\PANEL.QVO", "\\\\?\\C:\\QVOJOB\\PANEL.QVO"},
          {"NUL", "\\\\.\\NUL"},
      };
    for (const auto& c : OnWindows() ? std::vector(std::begin(windows), std::end(windows))
                                     : std::vector(std::begin(posix), std::end(posix))) {
        std::error_code ec;
        EXPECT_EQ(TextOfPath(AbsolutePath(c.path, ec)), c.absolute) << c.path;
        EXPECT_FALSE(ec) << c.path << ": " << ec.message();
    }
}

class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeTempFolder("qvo1-files-");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string Path(const std::string& name) const { return JoinPath(folder, name); }
    static void Write(const std::string& path, const std::string& text) { WriteWhole(path, text); }
    static std::string Read(const std::string& path) { return ReadWhole(path); }
    std::string folder;
};

TEST_F(Files, KindsOfPaths)
{
    Write(Path("file.txt"), "x");
    std::filesystem::create_directory(Path("sub"));
    const struct {
        std::string path;
        PathKind kind;
    } cases[] = {
        {Path("file.txt"), PathKind::File},
        {Path("sub"), PathKind::Folder},
        {folder, PathKind::Folder},
        {Path("missing.txt"), PathKind::Missing},
        {JoinPath(Path("missing"), "x.txt"), PathKind::Missing},
        {NullDevice(), PathKind::Device},
    };
    for (const auto& c : cases) {
        int error = -1;
        EXPECT_EQ(KindOf(c.path, error), c.kind) << c.path;
        EXPECT_EQ(error, c.kind == PathKind::Missing ? ENOENT : 0) << c.path;
    }
}

// Windows also knows its devices by name in every folder and with any
// extension.
TEST_F(Files, WindowsDeviceNames)
{
    if (!OnWindows())
        GTEST_SKIP() << "NUL is a Windows device name in every folder";
    for (const std::string& path : std::vector<std::string>{"NUL", "nul", "NUL.txt", Path("NUL"), Path("nul.QVO")}) {
        int error = 0;
        EXPECT_EQ(KindOf(path, error), PathKind::Device) << path;
    }
}

TEST_F(Files, RenameOverAnExistingFile)
{
    Write(Path("new"), "new job");
    Write(Path("old"), "old job");
    EXPECT_EQ(RenameOver(Path("new"), Path("old")), 0);
    EXPECT_EQ(Read(Path("old")), "new job");
    EXPECT_FALSE(std::filesystem::exists(Path("new")));
    // Onto a name that is free, too.
    EXPECT_EQ(RenameOver(Path("old"), Path("free")), 0);
    EXPECT_EQ(Read(Path("free")), "new job");
    // Nothing to rename.
    EXPECT_EQ(RenameOver(Path("gone"), Path("free")), ENOENT);
    EXPECT_EQ(Read(Path("free")), "new job");
}

TEST_F(Files, TempFileBesideTheTarget)
{
    const std::string target = Path("PANEL.QVO");
    std::string temp;
    int error = -1;
    std::FILE* stream = CreateTempBeside(target, temp, error);
    ASSERT_NE(stream, nullptr) << std::strerror(error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(FolderOf(temp), folder);
    EXPECT_TRUE(FileNameOf(temp).starts_with(".PANEL.QVO.")) << temp;
    // Binary: a line end goes out as it stands.
    std::fputs(
        "a\r\nb\n\x1a"
        "c",
        stream);
    EXPECT_EQ(SyncFile(stream), 0);
    std::fclose(stream);
    EXPECT_EQ(Read(temp),
              "a\r\nb\n\x1a"
              "c");
    EXPECT_EQ(SyncFolder(folder), 0);

    stream = CreateTempBeside(JoinPath(Path("missing"), "PANEL.QVO"), temp, error);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(error, ENOENT);
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A temporary file written without a name leaves nothing in its folder until
// it is named for the rename, whole characters of the longest names kept as
// CreateTempBeside keeps them; one closed without a name is gone.
TEST_F(Files, NamelessTempFileIsNamedOnlyForTheRename)
{
    if (OnWindows())
        GTEST_SKIP() << "every file has a name there";
    const struct {
        std::string name;
        std::string stem;
    } cases[] = {
        {"PANEL.QVO", "PANEL.QVO"},
        {std::string(246, 'L') + "\xc3\xbc.QVO", std::string(246, 'L')},
    };
    for (const auto& c : cases) {
        const std::string target = Path(c.name);
        std::FILE* stream = CreateNamelessTempBeside(target);
        ASSERT_NE(stream, nullptr) << "no file without a name in " << folder;
        std::fputs("Job..=x\r\n", stream);
        EXPECT_EQ(SyncFile(stream), 0);
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{}) << c.name.size();
        std::string temp;
        EXPECT_EQ(NameTempBeside(stream, target, temp), 0);
        std::fclose(stream);
        EXPECT_EQ(FolderOf(temp), folder);
        EXPECT_TRUE(FileNameOf(temp).starts_with("." + c.stem + ".")) << temp;
        EXPECT_EQ(FileNameOf(temp).size(), c.stem.size() + 8) << temp;
        EXPECT_EQ(Read(temp), "Job..=x\r\n");
        EXPECT_EQ(RenameOver(temp, target), 0);
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{c.name});
        std::filesystem::remove(target);
    }

    std::FILE* stream = CreateNamelessTempBeside(Path("PANEL.QVO"));
    ASSERT_NE(stream, nullptr);
    std::fputs("never named", stream);
    std::fclose(stream);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{});
    EXPECT_EQ(CreateNamelessTempBeside(JoinPath(Path("missing"), "PANEL.QVO")), nullptr);
}

// A job named near the longest name a folder takes still gets its
// temporary file: the name's end gives way to the suffix, whole characters.
TEST_F(Files, TempFileBesideATargetOfTheLongestName)
{
    if (OnWindows())
        GTEST_SKIP() << "such paths pass MAX_PATH";
    const struct {
        std::string name;
        std::string stem;  // what the temporary name keeps of it
    } cases[] = {
        {"PANEL.QVO", "PANEL.QVO"},
        {std::string(251, 'L') + ".QVO", std::string(247, 'L')},
        {std::string(246, 'L') + "\xc3\xbc.QVO", std::string(246, 'L')},  // the cut falls inside the u-umlaut
    };
    for (const auto& c : cases) {
        const std::string target = Path(c.name);
        std::string temp;
        int error = -1;
        std::FILE* stream = CreateTempBeside(target, temp, error);
        ASSERT_NE(stream, nullptr) << c.name.size() << ": " << std::strerror(error);
        const std::string name = FileNameOf(temp);
        EXPECT_LE(name.size(), 255u) << name;
        EXPECT_TRUE(name.starts_with("." + c.stem + ".")) << name;
        EXPECT_EQ(name.size(), c.stem.size() + 8) << name;
        std::fputs("Job..=x\r\n", stream);
        EXPECT_EQ(SyncFile(stream), 0);
        std::fclose(stream);
        EXPECT_EQ(RenameOver(temp, target), 0) << c.name.size();
        EXPECT_EQ(Read(target), "Job..=x\r\n");
    }
}

// Writeback started halfway changes nothing of what the file holds, and a
// stream that is no file on a disk takes the hint without harm.
TEST_F(Files, WritebackStartedWhileWriting)
{
    std::string temp;
    int error = -1;
    std::FILE* stream = CreateTempBeside(Path("BIG.QVO"), temp, error);
    ASSERT_NE(stream, nullptr) << std::strerror(error);
    const std::string piece(300000, 'x');
    std::string expected;
    for (int i = 0; i < 4; ++i) {
        std::fputs(piece.c_str(), stream);
        std::fputc('0' + i, stream);  // still in the stream's buffer
        StartWriteback(stream);
        expected += piece;
        expected += static_cast<char>('0' + i);
    }
    EXPECT_FALSE(std::ferror(stream));
    EXPECT_EQ(SyncFile(stream), 0);
    std::fclose(stream);
    EXPECT_EQ(Read(temp), expected);

    std::FILE* device = std::fopen(NullDevice(), "wb");
    ASSERT_NE(device, nullptr);
    std::fputs("job", device);
    StartWriteback(device);
    EXPECT_FALSE(std::ferror(device));
    EXPECT_EQ(std::fclose(device), 0);
}

// A background sync leaves the file as written, syncs while a file of many
// pieces is written where the system has one (at least once), not for a
// small one, and ignores streams that are no file on a disk.
TEST_F(Files, BackgroundSyncWhileWriting)
{
    std::string temp;
    int error = -1;
    std::FILE* stream = CreateTempBeside(Path("BIG.QVO"), temp, error);
    ASSERT_NE(stream, nullptr) << std::strerror(error);
    const std::string piece(300000, 'y');
    std::string expected;
    {
        BackgroundSync background(stream);
        for (int i = 0; i < 12; ++i) {
            std::fputs(piece.c_str(), stream);
            std::fputc('a' + i, stream);
            StartWriteback(stream);
            expected += piece;
            expected += static_cast<char>('a' + i);
        }
        // The thread syncs on its own time: it is given a while.
        for (int wait = 0; wait < 500 && !OnWindows() && background.Syncs() == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(background.Finish(), 0);
        if (OnWindows())
            EXPECT_EQ(background.Syncs(), 0);
        else
            EXPECT_GE(background.Syncs(), 1);
        EXPECT_EQ(background.Finish(), 0);  // twice is harmless
    }
    // After Finish the stream is on its own again.
    std::fputs("end", stream);
    StartWriteback(stream);
    expected += "end";
    EXPECT_EQ(SyncFile(stream), 0);
    std::fclose(stream);
    EXPECT_EQ(Read(temp), expected);

    // A small file is synced at the end only.
    stream = CreateTempBeside(Path("SMALL.QVO"), temp, error);
    ASSERT_NE(stream, nullptr) << std::strerror(error);
    {
        BackgroundSync background(stream);
        std::fputs("job", stream);
        StartWriteback(stream);
        EXPECT_EQ(background.Finish(), 0);
        EXPECT_EQ(background.Syncs(), 0);
    }
    EXPECT_EQ(SyncFile(stream), 0);
    std::fclose(stream);
    EXPECT_EQ(Read(temp), "job");

    std::FILE* device = std::fopen(NullDevice(), "wb");
    ASSERT_NE(device, nullptr);
    {
        BackgroundSync background(device);
        for (int i = 0; i < 12; ++i) {
            std::fputs("job", device);
            StartWriteback(device);
        }
        EXPECT_EQ(background.Finish(), 0);
        EXPECT_EQ(background.Syncs(), 0);
    }
    EXPECT_EQ(std::fclose(device), 0);
}

TEST_F(Files, MakesMissingParentFolders)
{
    const std::string path = JoinPath(JoinPath(Path("a"), "b"), "error.txt");
    MakeParentFolders(path);
    EXPECT_TRUE(std::filesystem::is_directory(JoinPath(Path("a"), "b")));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(CanWriteFile(path));
    EXPECT_FALSE(std::filesystem::exists(path)) << "the probe is removed again";
    Write(path, "kept");
    EXPECT_TRUE(CanWriteFile(path));
    EXPECT_EQ(Read(path), "kept");
    EXPECT_FALSE(CanWriteFile(JoinPath(Path("missing"), "error.txt")));
}

}  // namespace
