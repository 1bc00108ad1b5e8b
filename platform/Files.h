#pragma once

// What differs between Linux and Windows in handling files and paths, so the
// rest of the code never asks which system it runs on. Errors are errno
// values (0 for success). Paths are UTF-8 text on every system; on Windows
// they reach the system through its wide (UTF-16) calls, so any name a
// folder may hold works, whatever the PC's code page.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

// Path separators: '/' everywhere, also '\\' on Windows, where a drive
// ("C:") or a share ("\\server\share") starts the path.
bool IsPathSeparator(char c);

// The folder part of path as the system reads it: "." when path names no
// folder, the root ("/", "C:\", "C:") kept whole.
std::string FolderOf(const std::string& path);
// The last part of path (after the last separator or drive).
std::string FileNameOf(const std::string& path);
// folder and name joined by the system's separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// path made absolute against the current folder, "." and ".." resolved, as
// the system reads it: on Windows also a share ("\\server\share\x"), a
// drive's own current folder ("C:x"), a "\\?\" path (kept as it is) and a
// device name ("NUL" gives "\\.\NUL").
std::filesystem::path AbsolutePath(const std::string& path, std::error_code& ec);

enum class PathKind {
    Missing,  // nothing of that name (or a folder of it is missing)
    File,     // a regular file
    Folder,
    Device,   // a device or a pipe: /dev/null, NUL, CON
    Unknown,  // the system would not say (error holds why)
};
PathKind KindOf(const std::string& path, int& error);

// Creates path's missing folders (not its last part), for the user's own
// state folders: on Linux only the user may enter the new ones.
void MakeParentFolders(const std::string& path);

// Gives a new file beside target (same folder, a hidden-looking name) opened
// for writing in binary, or nullptr with error set. tempPath gets its name.
std::FILE* CreateTempBeside(const std::string& target, std::string& tempPath, int& error);

// A new file in target's folder that has no name while it is written, so a
// program killed meanwhile leaves nothing of it behind (Linux, O_TMPFILE,
// where the file system has it); nullptr where there is none such, and
// CreateTempBeside serves. NameTempBeside gives it a name as
// CreateTempBeside's, once it is whole, for the rename; 0 or the error.
std::FILE* CreateNamelessTempBeside(const std::string& target);
int NameTempBeside(std::FILE* temp, const std::string& target, std::string& tempPath);

// Lets the temporary file keep who may read an existing target (or what a
// new file would get). No file modes on Windows: nothing to do.
int CopyAccessOf(const std::string& target, std::FILE* temp);

// Flushes the stream and forces its data onto the disk.
int SyncFile(std::FILE* stream);

// Flushes the stream and asks the system to start writing what it holds so
// far to the disk without waiting, so that a large file written in pieces is
// mostly on the disk already when SyncFile comes. Only a hint: a stream that
// is no file on a disk (a pipe, a device) ignores it, and errors show at
// SyncFile.
void StartWriteback(std::FILE* stream);

// Makes a file's data durable while it is still being written: once the
// stream has had a few StartWritebacks (a file of several MiB), a thread of
// its own syncs what the file holds so far after each. A sync costs time in proportion to the data it takes to the
// disk, so the SyncFile at the end, which is still needed, finds little left. Errors the thread meets are kept for
// Finish (the system reports an error of writing back only once). On Windows nothing runs in the background.
class BackgroundSync {
public:
    explicit BackgroundSync(std::FILE* stream);
    ~BackgroundSync();  // finishes if Finish was not called
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // Stops the thread (waiting for a sync under way); the first error of
    // its syncs, or 0. The stream may be closed only after this.
    int Finish();
    // Syncs the thread has done, for tests.
    int Syncs() const;

    struct State;

private:
    State* state_;
};

// Renames from over to, also when to exists (it is replaced in one step).
int RenameOver(const std::string& from, const std::string& to);

// A file about to be replaced by a rename, kept open across it: the system
// frees a file's blocks when its last name and its last open handle are gone,
// which for a large job on a disk that discards freed blocks takes tens of
// milliseconds, and the old job's data stays on the disk while it is held.
// Nothing is held (handle -1) when the file cannot be opened, or where the
// system would refuse to replace a file that is open (Windows).
struct HeldFile {
    int handle = -1;
};
HeldFile HoldFile(const std::string& path);

// Lets go of a held file. When it was replaced (no name leads to it any
// more), its last handle is passed to a short-lived process of its own, so
// the freeing of its blocks happens beside the caller instead of in its way;
// otherwise, or when no such process can be started, it is closed here.
void ReleaseHeldFile(HeldFile& held, bool replaced);

#ifdef __linux__
// For tests: called by ReleaseHeldFile of a replaced file once this process
// has closed its own handle and before the process that took the last one
// may close it (takerPid names that process). Null: nothing is called.
using HandOverWatch = void (*)(int takerPid);
void SetHandOverWatch(HandOverWatch watch);
#endif

// Forces a folder's entries (a rename into it) onto the disk. On Windows
// RenameOver writes through already, so this has nothing left to do.
int SyncFolder(const std::string& folder);

// True when path can be opened for writing now (an existing file is left as
// it is; a probe file that had to be created is removed again).
bool CanWriteFile(const std::string& path);

// Makes an already open stream (standard input) pass bytes unchanged, as a
// stream opened with "rb" does; Linux streams always do.
void SetBinaryMode(std::FILE* stream);

// A read stream over bytes held in memory (which must outlive it), closed
// with std::fclose; null when none could be made. Windows has no memory
// streams: there it is a temporary file of a name no other process holds,
// removed when it is closed.
std::FILE* OpenBytesAsStream(const std::string& bytes);

// std::fopen of a UTF-8 path.
std::FILE* OpenFile(const std::string& path, const char* mode);

// A file opened for reading in binary, or nullptr with errno set. A folder
// is refused like a file that cannot be opened (Linux opens one, and only
// the reads fail).
std::FILE* OpenFileForReading(const std::string& path);

// std::remove of a UTF-8 path: 0 or the errno value.
int RemoveFile(const std::string& path);

// A regular file that nobody may write: no write permission for anyone on
// Linux, the read-only attribute on Windows.
bool IsWriteProtected(const std::string& path);

// True when path names the file standard output writes to (/dev/stdout, a
// file the shell redirected it to). Windows has no inode numbers to compare:
// false there, "-" is the way.
bool IsStandardOutputFile(const std::string& path);
// The same for the file standard input reads from (false on Windows).
bool IsStandardInputFile(const std::string& path);

// std::filesystem's path of UTF-8 text and back. A path made from a plain
// std::string reads it in the C library's code page on Windows (and gives
// UTF-8 back from string()), so names beyond ASCII must take this way.
inline std::filesystem::path PathOfText(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string TextOfPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
