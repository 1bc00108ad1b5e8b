#include "job/SafeSave.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "job/LayoutType.h"

namespace {

// The temporary file in progress, for SaveInProgressPath: the flag is set only
// once the path is whole and cleared before it changes.
char g_tempPath[4096];
volatile std::sig_atomic_t g_tempSet = 0;

void RegisterTemp(const char* path)
{
    g_tempSet = 0;
    std::size_t n = 0;
    while (path[n] != '\0' && n + 1 < sizeof g_tempPath) {
        g_tempPath[n] = path[n];
        ++n;
    }
    g_tempPath[n] = '\0';
    if (path[n] == '\0')
        g_tempSet = 1;
}

std::string Failure(const std::string& path, int error)
{
    return "cannot write job file '" + path + "': " + std::strerror(error);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The mode a newly created file would get, or the existing target's, so the
// rename does not change who may read the job.
mode_t TargetMode(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A device or a pipe cannot be replaced by a renamed file without destroying
// it (a rename over /dev/full would swap the device node for a plain file),
// and holds no job that could be lost: the job is written straight into it.
int WriteInPlace(LayoutType& layout, const std::string& targetPath, std::string& message)
{
    std::FILE* stream = std::fopen(targetPath.c_str(), "wb");
    if (stream == nullptr) {
        message = Failure(targetPath, errno);
        return -1;
    }
    errno = 0;
    layout.WriteJob(targetPath.c_str(), stream);
    int error = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream))
        error = errno != 0 ? errno : EIO;
    if (std::fclose(stream) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        message = Failure(targetPath, error);
        return -1;
    }
    message.clear();
    return 0;
}

}  // namespace

int SaveJobSafely(LayoutType& layout, const std::string& targetPath, std::string& message)
{
    struct stat st;
    if (stat(targetPath.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            message = Failure(targetPath, EISDIR);
            return -1;
        }
        if (!S_ISREG(st.st_mode))
            return WriteInPlace(layout, targetPath, message);
    }
    const std::string folder = FolderOf(targetPath);
    if (stat(folder.c_str(), &st) != 0) {
        message = Failure(targetPath, errno);
        return -1;
    }
    if (!S_ISDIR(st.st_mode)) {
        message = Failure(targetPath, ENOTDIR);
        return -1;
    }

    const std::size_t slash = targetPath.rfind('/');
    const std::string name = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
    std::string pattern = folder + "/." + name + ".XXXXXX";
    std::vector<char> tempPath(pattern.begin(), pattern.end());
    tempPath.push_back('\0');
    // A signal that ends the program between creating the file and naming it
    // here would leave it behind: SIGINT and SIGTERM wait until it is named.
    sigset_t interrupts, before;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    sigprocmask(SIG_BLOCK, &interrupts, &before);
    const int fd = mkstemp(tempPath.data());
    const int made = errno;
    if (fd >= 0)
        RegisterTemp(tempPath.data());
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0) {
        message = Failure(targetPath, made);
        return -1;
    }
    const mode_t mode = TargetMode(targetPath);

    // From here on every failure removes the temporary file.
    int error = 0;
    if (fchmod(fd, mode) != 0)
        error = errno;
    std::FILE* stream = error == 0 ? fdopen(fd, "wb") : nullptr;
    if (stream == nullptr) {
        if (error == 0)
            error = errno;
        close(fd);
    } else {
        errno = 0;
        layout.WriteJob(targetPath.c_str(), stream);
        if (std::fflush(stream) != 0 || std::ferror(stream))
            error = errno != 0 ? errno : EIO;
        if (error == 0 && fsync(fileno(stream)) != 0)
            error = errno;
        if (std::fclose(stream) != 0 && error == 0)
            error = errno;
    }
    if (error == 0 && std::rename(tempPath.data(), targetPath.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(tempPath.data());
    // After the rename a late unlink of the old name finds nothing.
    g_tempSet = 0;
    if (error != 0) {
        message = Failure(targetPath, error);
        return -1;
    }
    message.clear();
    return 0;
}

const char* SaveInProgressPath()
{
    return g_tempSet != 0 ? g_tempPath : nullptr;
}
