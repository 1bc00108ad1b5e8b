#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "job/ImageBlock.h"
#include "job/LayoutType.h"
#include "job/SafeSave.h"

namespace fs = std::filesystem;

namespace {

const std::string kOldJob = "Job..=OLD\r\n";

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Expected(LayoutType& layout, const std::string& path)
{
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* stream = open_memstream(&text, &length);
    layout.WriteJob(path.c_str(), stream);
    std::fclose(stream);
    std::string result(text, length);
    std::free(text);
    return result;
}

// Runs body in a child process (limits and user changes stay there) and
// gives the message it wrote, or "" when body's save succeeded.
template <typename Body>
std::string InChild(Body body)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        const std::string message = body();
        const ssize_t written = write(pipeFds[1], message.data(), message.size());
        _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 3);
    }
    close(pipeFds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return message;
}

struct SafeSave : ::testing::Test {
    void SetUp() override
    {
        char pattern[] = "/tmp/qvo1-safesave-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        chmod(folder.c_str(), 0755);  // reachable for the unprivileged case
        for (int i = 0; i < 20; ++i) {
            ImageBlock t;
            t.SetCenter(Point(i, 2 * i));
            layout.AppendBlock(t);
        }
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& e : fs::recursive_directory_iterator(folder, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder, ec);
    }
    std::string folder;
    LayoutType layout;
};

TEST_F(SafeSave, WritesTheJobUnderTheTargetName)
{
    const std::string target = folder + "/PANEL.QVO";
    std::string message = "x";
    ASSERT_EQ(SaveJobSafely(layout, target, message), 0) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(Read(target), Expected(layout, target));
    EXPECT_TRUE(Read(target).starts_with("Job..=" + folder + "/PANEL\r\n"));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"PANEL.QVO"});
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
}

TEST_F(SafeSave, ReplacesAnExistingJobAndKeepsItsMode)
{
    const std::string target = folder + "/PANEL.QVO";
    Write(target, kOldJob);
    chmod(target.c_str(), 0640);
    std::string message;
    ASSERT_EQ(SaveJobSafely(layout, target, message), 0) << message;
    EXPECT_EQ(Read(target), Expected(layout, target));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"PANEL.QVO"});
}

TEST_F(SafeSave, Refusals)
{
    fs::create_directory(folder + "/PANEL.QVO");
    Write(folder + "/PANEL.QVO/inside", "kept");
    Write(folder + "/plain", "file");
    const struct {
        std::string target;
        int error;
    } cases[] = {
        {folder + "/PANEL.QVO", EISDIR},
        {folder + "/missing/PANEL.QVO", ENOENT},
        {folder + "/plain/PANEL.QVO", ENOTDIR},
    };
    for (const auto& c : cases) {
        std::string message;
        EXPECT_EQ(SaveJobSafely(layout, c.target, message), -1) << c.target;
        EXPECT_EQ(message, "cannot write job file '" + c.target + "': " + std::strerror(c.error));
    }
    EXPECT_EQ(Read(folder + "/PANEL.QVO/inside"), "kept");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"PANEL.QVO", "plain"}));
    EXPECT_EQ(Names(folder + "/PANEL.QVO"), std::vector<std::string>{"inside"});
}

// A write that fails part-way (here the file-size limit, as a full disk
// would) leaves the old job and no temporary file.
TEST_F(SafeSave, FailedWriteKeepsTheOldJob)
{
    const std::string target = folder + "/PANEL.QVO";
    Write(target, kOldJob);
    const std::string message = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string m;
        if (SaveJobSafely(layout, target, m) == 0)
            return std::string();
        return m;
    });
    EXPECT_EQ(message, "cannot write job file '" + target + "': " + std::strerror(EFBIG));
    EXPECT_EQ(Read(target), kOldJob);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"PANEL.QVO"});
}

// Permission bits do not stop root, so the save then runs as "nobody".
TEST_F(SafeSave, FolderWithoutWritePermission)
{
    const std::string locked = folder + "/locked";
    fs::create_directory(locked);
    const std::string target = locked + "/PANEL.QVO";
    Write(target, kOldJob);
    chmod(locked.c_str(), 0555);
    const std::string message = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return std::string("could not drop privileges");
        std::string m;
        if (SaveJobSafely(layout, target, m) == 0)
            return std::string();
        return m;
    });
    EXPECT_EQ(message, "cannot write job file '" + target + "': " + std::strerror(EACCES));
    EXPECT_EQ(Read(target), kOldJob);
    EXPECT_EQ(Names(locked), std::vector<std::string>{"PANEL.QVO"});
}

}  // namespace
