#include "job/SafeSave.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "job/JobChecks.h"
#include "job/JobFileWriter.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"
#include "platform/Files.h"
#include "platform/Process.h"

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

const SaveSystemCalls kSystemCalls{SyncFile, RenameOver, SyncFolder};
const SaveSystemCalls* g_calls = &kSystemCalls;

std::string Failure(const char* what, const std::string& path, int error)
{
    return std::string("cannot write ") + what + " '" + path + "': " + std::strerror(error);
}

// A nameless temporary file gets its name for the rename; a signal that
// ended the program between the naming and the registering would leave it.
int NameTemp(std::FILE* stream, const std::string& target, std::string& tempPath)
{
    HeldInterrupts held;
    HoldInterrupts(held);
    const int error = NameTempBeside(stream, target, tempPath);
    if (error == 0)
        RegisterTemp(tempPath.c_str());
    ResumeInterrupts(held);
    return error;
}

void RemoveTemp(const std::string& tempPath)
{
    if (!tempPath.empty())  // a nameless one went with its stream
        RemoveFile(tempPath);
}

// Errors of writing, flushing and closing stream, the first one counting.
// background, if any, is finished before the stream closes; a nameless
// temporary file (nameBeside, the target) is named once its data is synced.
int FinishStream(std::FILE* stream, bool sync, BackgroundSync* background = nullptr,
                 const std::string* nameBeside = nullptr, std::string* tempPath = nullptr)
{
    int error = 0;
    if (std::ferror(stream))
        error = errno != 0 ? errno : EIO;
    if (background != nullptr) {
        const int backgroundError = background->Finish();
        if (error == 0)
            error = backgroundError;
    }
    if (error == 0)
        error = sync ? g_calls->syncFile(stream) : (std::fflush(stream) == 0 ? 0 : errno);
    if (error == 0 && nameBeside != nullptr)
        error = NameTemp(stream, *nameBeside, *tempPath);
    if (std::fclose(stream) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    return error;
}

// A device or a pipe cannot be replaced by a renamed file without destroying
// it (a rename over /dev/full would swap the device node for a plain file),
// and holds no file that could be lost: the content goes straight into it.
int WriteInPlace(const std::string& targetPath, const char* what, const std::function<void(std::FILE*)>& write,
                 std::string& message)
{
    std::FILE* stream = OpenFile(targetPath, "wb");
    if (stream == nullptr) {
        message = Failure(what, targetPath, errno);
        return -1;
    }
    errno = 0;
    write(stream);
    const int error = FinishStream(stream, false);
    if (error != 0) {
        message = Failure(what, targetPath, error);
        return -1;
    }
    message.clear();
    return 0;
}

// The file a path names once its links are followed (a loop of links only so
// far): saving renames over this file, so the link itself stays a link.
std::string LinkTarget(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path p = PathOfText(path);
    for (int hop = 0; hop < 40 && std::filesystem::is_symlink(p, ec); ++hop) {
        const std::filesystem::path target = std::filesystem::read_symlink(p, ec);
        if (ec)
            break;
        p = (target.is_absolute() ? target : p.parent_path() / target).lexically_normal();
    }
    return TextOfPath(p);
}

// A content judged before it is kept (the job and its checks): alone judges
// without writing, for the saves that fail before the content is written and
// for devices, whose content must not go out before the verdict; keep gives
// the verdict, once per save, after the content is written (and judged on
// the way) or after alone.
struct Judging {
    std::function<void()> alone;
    std::function<bool()> keep;
};

// SaveFileSafely, and with judging the same steps with the verdict before
// any failure is reported and before the rename: 1 when not kept.
int Save(const std::string& requestedPath, const char* what, const std::function<void(std::FILE*)>& write,
         const Judging* judging, std::string& message)
{
    const auto judgeAlone = [&] {
        if (judging == nullptr)
            return true;
        judging->alone();
        return judging->keep();
    };
    const std::string targetPath = LinkTarget(requestedPath);
    int error = 0;
    const PathKind targetKind = KindOf(targetPath, error);
    switch (targetKind) {
    case PathKind::Folder:
        if (!judgeAlone())
            return 1;
        message = Failure(what, targetPath, EISDIR);
        return -1;
    case PathKind::Device:
        if (!judgeAlone())
            return 1;
        return WriteInPlace(targetPath, what, write, message);
    case PathKind::File:
    case PathKind::Missing:
    case PathKind::Unknown:  // the steps below say why
        break;
    }
    const std::string folder = FolderOf(targetPath);
    const PathKind folderKind = KindOf(folder, error);
    if (folderKind != PathKind::Folder) {
        if (!judgeAlone())
            return 1;
        message = Failure(what, targetPath, folderKind == PathKind::Missing || error != 0 ? error : ENOTDIR);
        return -1;
    }

    std::string tempPath;
    // Written without a name where the system allows: a program killed
    // meanwhile leaves nothing behind.
    std::FILE* stream = CreateNamelessTempBeside(targetPath);
    const bool nameless = stream != nullptr;
    if (!nameless) {
        // A signal that ends the program between creating the file and
        // naming it here would leave it behind: the signals wait until then.
        HeldInterrupts held;
        HoldInterrupts(held);
        stream = CreateTempBeside(targetPath, tempPath, error);
        if (stream != nullptr)
            RegisterTemp(tempPath.c_str());
        ResumeInterrupts(held);
    }
    if (stream == nullptr) {
        if (!judgeAlone())
            return 1;
        message = Failure(what, targetPath, error);
        return -1;
    }

    // From here on every failure removes the temporary file.
    error = CopyAccessOf(targetPath, stream);
    bool judged = judging == nullptr;
    if (error == 0) {
        // A large job is on the disk for the most part when it is complete.
        BackgroundSync background(stream);
        errno = 0;
        write(stream);
        if (!judged) {
            judged = true;
            const int writeError = errno;  // the verdict may print
            if (!judging->keep()) {
                background.Finish();
                std::fclose(stream);
                RemoveTemp(tempPath);
                g_tempSet = 0;
                return 1;
            }
            errno = writeError;
        }
        error = FinishStream(stream, true, &background, nameless ? &targetPath : nullptr, &tempPath);
    } else {
        std::fclose(stream);
    }
    // The file replaced stays whole on the disk until the rename is: were
    // its blocks freed (and discarded) first, a power cut before the folder
    // is synced could bring back a name that leads to them. Its release
    // then happens beside the rest of the run.
    HeldFile old;
    if (error == 0 && targetKind == PathKind::File)
        old = HoldFile(targetPath);
    if (error == 0)
        error = g_calls->replaceFile(tempPath, targetPath);
    if (error != 0) {
        ReleaseHeldFile(old, false);
        RemoveTemp(tempPath);
    }
    // After the rename a late unlink of the old name finds nothing.
    g_tempSet = 0;
    if (error != 0) {
        if (!judged && !judgeAlone())
            return 1;
        message = Failure(what, targetPath, error);
        return -1;
    }
    // The job is in place; without the folder on disk a power cut could
    // still take the rename back, so that is a failure too.
    error = g_calls->syncFolder(folder);
    ReleaseHeldFile(old, true);
    if (error != 0) {
        message = Failure(what, targetPath, error);
        return -1;
    }
    message.clear();
    return 0;
}

}  // namespace

int SaveFileSafely(const std::string& targetPath, const char* what, const std::function<void(std::FILE*)>& write,
                   std::string& message)
{
    return Save(targetPath, what, write, nullptr, message);
}

int SaveJobChecked(LayoutType& layout, const std::string& targetPath, const std::function<bool(JobCheckResult&&)>& keep,
                   std::string& message)
{
    JobCheckCollector collector(job_digits);
    collector.ReserveFor(layout);
    bool fed = false;
    const Judging judging{
        [&] {
            CollectJobChecks(layout, collector);
            fed = true;
        },
        [&] { return keep(collector.Finish()); },
    };
    return Save(
        targetPath, "job file",
        [&](std::FILE* stream) {
            WriteJobFile(layout, targetPath.c_str(), stream, fed ? nullptr : &collector);
            fed = true;
        },
        &judging, message);
}

int SaveJobSafely(LayoutType& layout, const std::string& targetPath, std::string& message)
{
    return SaveFileSafely(
        targetPath, "job file", [&](std::FILE* stream) { layout.WriteJob(targetPath.c_str(), stream); }, message);
}

void SetSaveSystemCalls(const SaveSystemCalls* calls)
{
    g_calls = calls != nullptr ? calls : &kSystemCalls;
}

const SaveSystemCalls& SystemSaveCalls()
{
    return kSystemCalls;
}

const char* SaveInProgressPath()
{
    return g_tempSet != 0 ? g_tempPath : nullptr;
}
