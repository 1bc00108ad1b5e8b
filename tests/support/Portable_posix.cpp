/*
 * Implements the test helpers with POSIX calls. Memory streams take the place of scratch files,
 * and fork gives a process whose limits and user can change without touching the test itself.
 * RunInChild gets its text back through a pipe, which the parent reads to the end before it waits
 * for the child.
 */
#include "tests/support/Portable.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <vector>

bool OnWindows()
{
    return false;
}

void SetEnvironment(const std::string& name, const char* value)
{
    if (value != nullptr)
        setenv(name.c_str(), value, 1);
    else
        unsetenv(name.c_str());
}

std::string MakeTempFolder(const std::string& prefix)
{
    std::error_code ec;
    // mkdtemp replaces the six X in place, so it gets a writable, null-terminated copy.
    const std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) != nullptr ? std::string(name.data()) : std::string();
}

std::FILE* OpenBytes(const std::string& bytes)
{
    // fmemopen needs a non-empty buffer; /dev/null is the empty stream.
    return bytes.empty() ? std::fopen("/dev/null", "rb")
                         : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

std::string CaptureStream(const std::function<void(std::FILE*)>& write)
{
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* stream = open_memstream(&text, &length);
    if (stream == nullptr)
        return {};
    write(stream);
    // Closing flushes the stream and settles text and length, so both are read only afterwards.
    // The buffer then belongs to this function, which must free it.
    std::fclose(stream);
    std::string result(text, length);
    std::free(text);
    return result;
}

const char* NullDevice()
{
    return "/dev/null";
}

std::string RunInChild(const ChildLimits& limits, const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        std::string message;
        if (limits.maxFileBytes >= 0) {
            // A write past the limit then fails with EFBIG instead of killing.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(limits.maxFileBytes), static_cast<rlim_t>(limits.maxFileBytes)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (limits.asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            message = "could not drop privileges";
        else
            message = body();
        const ssize_t written = write(pipeFds[1], message.data(), message.size());
        // _exit skips the exit handlers and stdio buffers copied from the test, so output waiting
        // there is not printed twice. A short write ends with 3, which the parent turns into a
        // note on the message.
        _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 3);
    }
    // The parent must drop its own write end, or read would never see the end of the pipe. Reading
    // before waiting also lets a message larger than the pipe's buffer through, as the child would
    // otherwise block in write.
    close(pipeFds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        message += " (child did not end cleanly)";
    return message;
}

int NewFileMode()
{
    // The umask can only be read by setting it, so it is put back at once. A umask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<int>(0666 & ~mask);
}

std::string CLibraryFormat(const char* format, double value)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}
