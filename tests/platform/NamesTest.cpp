// File names beyond ASCII, given as UTF-8: every call of the platform files
// finds, makes, renames and removes the file of exactly that name (on
// Windows the ANSI calls would turn them into other names, or "?").
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/support/Portable.h"

namespace {

// Puts the platform's file, path and environment calls through names in German, Japanese and
// Greek, one of them with a character outside the basic plane. Each test runs once per entry of
// kNames, its parameter being the index. SetUp makes a scratch folder and composes the path of a
// folder with that name in it; a test that needs it on disk makes it first. Results are checked
// against what the system's own folder listing shows, so a name turned into another one appears as
// a difference in the text.
const char* const kNames[] = {"Müller", "図面 3", "Ελλάδα 𝛑"};

class Names : public ::testing::TestWithParam<int> {
protected:
    static const char* Name() { return kNames[GetParam()]; }
    void SetUp() override
    {
        top = MakeTempFolder("qvo1-names-");
        ASSERT_FALSE(top.empty());
        // Only the path is composed here. MakeParentFolders makes the folder later, so that a
        // listing of top can show which name it really got.
        folder = JoinPath(top, Name());
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(PathOfText(top), ec);
    }
    // The names the folder holds, as the system lists them (sorted).
    std::string Listing(const std::string& where) const
    {
        std::vector<std::string> found;
        // With an error code a folder that cannot be read lists as empty text, so the comparison
        // fails instead of an exception ending the test.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(PathOfText(where), ec))
            found.push_back(TextOfPath(entry.path().filename()));
        std::sort(found.begin(), found.end());
        std::string names;
        for (const std::string& name : found)
            names += "[" + name + "]";
        return names;
    }
    // Takes over the open stream and closes it; file must not be null.
    static std::string ReadAll(std::FILE* file)
    {
        std::string text;
        char buffer[256];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
        return text;
    }
    std::string top;
    std::string folder;
};

TEST_P(Names, FilesOfThatNameAreMadeFoundAndRemoved)
{
    const std::string drawing = JoinPath(folder, "Platte ü.dxf");
    const std::string job = JoinPath(folder, "Platte ü.QVO");
    MakeParentFolders(drawing);
    EXPECT_EQ(Listing(top), "[" + std::string(Name()) + "]");
    int error = -1;
    EXPECT_EQ(KindOf(folder, error), PathKind::Folder);

    std::FILE* out = OpenFile(drawing, "wb");
    ASSERT_NE(out, nullptr) << std::strerror(errno);
    std::fputs("0\nEOF\n", out);
    std::fclose(out);
    EXPECT_EQ(Listing(folder), "[Platte ü.dxf]");
    EXPECT_EQ(KindOf(drawing, error), PathKind::File);
    std::FILE* in = OpenFileForReading(drawing);
    ASSERT_NE(in, nullptr) << std::strerror(errno);
    EXPECT_EQ(ReadAll(in), "0\nEOF\n");
    // On Linux a plain fopen of a folder for reading succeeds, so the refusal has to come from
    // OpenFileForReading.
    EXPECT_EQ(OpenFileForReading(folder), nullptr);  // a folder is no drawing

    // The safe save's steps: a temporary file beside the job, renamed over it.
    std::string temp;
    std::FILE* stream = CreateTempBeside(job, temp, error);
    ASSERT_NE(stream, nullptr) << std::strerror(error);
    EXPECT_EQ(FolderOf(temp), folder);
    std::fputs("Job..=x\r\n", stream);
    // Synced while the stream is still open, then closed before the rename, because Windows
    // normally refuses to rename an open file.
    EXPECT_EQ(SyncFile(stream), 0);
    std::fclose(stream);
    EXPECT_EQ(RenameOver(temp, job), 0);
    EXPECT_EQ(Listing(folder), "[Platte ü.QVO][Platte ü.dxf]");
    EXPECT_TRUE(CanWriteFile(job));
    EXPECT_FALSE(IsWriteProtected(job));
    std::filesystem::permissions(PathOfText(job),
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_TRUE(IsWriteProtected(job));
    // Windows does not delete a read-only file by its plain call, so the owner's write permission
    // returns before RemoveFile.
    std::filesystem::permissions(PathOfText(job), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);

    EXPECT_EQ(RemoveFile(job), 0);
    EXPECT_EQ(KindOf(job, error), PathKind::Missing);
    // A second removal reports the missing file as its return value; the listing then shows that
    // the drawing beside it was left alone.
    EXPECT_EQ(RemoveFile(job), ENOENT);
    EXPECT_EQ(Listing(folder), "[Platte ü.dxf]");
}

TEST_P(Names, PathsOfThatNameKeepTheirText)
{
    const std::string path = JoinPath(folder, "Platte ü.dxf");
    EXPECT_EQ(TextOfPath(PathOfText(path)), path);
    EXPECT_EQ(TextOfPath(PathOfText(path).replace_extension(".QVO")), JoinPath(folder, "Platte ü.QVO"));
    EXPECT_EQ(TextOfPath(PathOfText(path).filename()), "Platte ü.dxf");
}

TEST_P(Names, EnvironmentValuesAreUtf8)
{
    const std::string value = "C:\\Users\\" + std::string(Name());
    ScopedEnvironment set("QVO1_TEST_NAME", value.c_str());
    EXPECT_EQ(EnvironmentText("QVO1_TEST_NAME").value_or("(none)"), value);
    // Both objects live to the end of the test and are destroyed in reverse order, this one first.
    ScopedEnvironment unset("QVO1_TEST_NAME", nullptr);
    EXPECT_FALSE(EnvironmentText("QVO1_TEST_NAME").has_value());
}

// By number: the names themselves would make test names beyond ASCII.
INSTANTIATE_TEST_SUITE_P(Folders, Names, ::testing::Range(0, static_cast<int>(std::size(kNames))));

}  // namespace
