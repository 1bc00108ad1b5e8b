// Files and paths on Windows: both separators, drives and shares, device
// names, and a rename that replaces an existing file. Every name goes to
// the system's wide calls: the narrow ones read the PC's ANSI code page.
#include "platform/Files.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "platform/Utf16.h"

namespace {

// Length of the root at the start of path: "C:\" 3, "C:" 2, "\" 1,
// "\\server\share\" up to and with the separator after the share.
std::size_t RootLength(const std::string& path)
{
    if (path.size() >= 2 && path[1] == ':')
        return path.size() >= 3 && IsPathSeparator(path[2]) ? 3 : 2;
    if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
        std::size_t at = 2;
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !IsPathSeparator(path[at]))
                ++at;
            if (at < path.size())
                ++at;
        }
        return at;
    }
    return !path.empty() && IsPathSeparator(path[0]) ? 1 : 0;
}

std::size_t LastSeparator(const std::string& path, std::size_t root)
{
    for (std::size_t at = path.size(); at > root; --at) {
        if (IsPathSeparator(path[at - 1]))
            return at - 1;
    }
    return std::string::npos;
}

int ErrnoOf(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return EINVAL;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

}  // namespace

bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::string FolderOf(const std::string& path)
{
    const std::size_t root = RootLength(path);
    const std::size_t last = LastSeparator(path, root);
    if (last != std::string::npos)
        return path.substr(0, last);
    return root > 0 ? path.substr(0, root) : ".";
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t root = RootLength(path);
    const std::size_t last = LastSeparator(path, root);
    return path.substr(last != std::string::npos ? last + 1 : root);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // "C:" is the drive's current folder: "C:name" stays in it.
    if (folder.empty() || IsPathSeparator(folder.back()) || (folder.size() == 2 && folder[1] == ':'))
        return folder + name;
    return folder + "\\" + name;
}

std::filesystem::path AbsolutePath(const std::string& path, std::error_code& ec)
{
    // The system's own reading: std::filesystem of MinGW takes
    // "\\server\share" and "\\?\C:" for folders of the current drive.
    ec.clear();
    const std::wstring wide = WideOf(path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
            return {};
        }
        if (length < full.size()) {
            full.resize(length);
            return std::filesystem::path(full);
        }
        full.resize(length);
    }
}

PathKind KindOf(const std::string& path, int& error)
{
    error = 0;
    // A handle answers for devices too (NUL, CON, COM1, also as "x\NUL.txt"),
    // which the attribute calls do not know.
    const HANDLE handle =
        CreateFileW(WideOf(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = ErrnoOf(GetLastError());
        return error == ENOENT ? PathKind::Missing : PathKind::Unknown;
    }
    PathKind kind = PathKind::Device;
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileInformationByHandle(handle, &info) == 0) {
            error = ErrnoOf(GetLastError());
            kind = PathKind::Unknown;
        } else {
            kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
        }
    }
    CloseHandle(handle);
    return kind;
}

void MakeParentFolders(const std::string& path)
{
    const std::size_t root = RootLength(path);
    for (std::size_t at = root; at < path.size(); ++at) {
        if (!IsPathSeparator(path[at]) || at == 0 || IsPathSeparator(path[at - 1]))
            continue;
        const std::wstring wide = WideOf(path.substr(0, at));
        if (CreateDirectoryW(wide.c_str(), nullptr) != 0)
            continue;
        // An existing folder may answer "access denied" (C:\Users) rather
        // than "already exists".
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return;  // the open that follows reports it
    }
}

std::FILE* CreateTempBeside(const std::string& target, std::string& tempPath, int& error)
{
    // As mkstemp does, which knows only narrow names: six random letters,
    // and another six when a file of that name is there already.
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 pick{std::random_device{}() ^ GetCurrentProcessId()};
    // A name near the longest a folder takes (255 UTF-16 units) leaves no
    // room for the dot and the suffix: its end goes, whole characters only.
    std::wstring stem = WideOf(FileNameOf(target));
    constexpr std::size_t kMostStem = 255 - 8;
    if (stem.size() > kMostStem) {
        std::size_t keep = kMostStem;
        if (keep > 0 && stem[keep] >= 0xDC00 && stem[keep] <= 0xDFFF)
            --keep;  // not between the halves of a surrogate pair
        stem.resize(keep);
    }
    const std::string start = JoinPath(FolderOf(target), "." + TextOfWide(stem) + ".");
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = start;
        for (int i = 0; i < 6; ++i)
            tempPath += kLetters[pick() % (sizeof kLetters - 1)];
        fd = _wopen(WideOf(tempPath).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = errno;
        tempPath.clear();
        return nullptr;
    }
    // Binary: the job's CR LF are written as they stand.
    _setmode(fd, _O_BINARY);
    std::FILE* stream = _fdopen(fd, "wb");
    if (stream == nullptr) {
        error = errno;
        _close(fd);
        DeleteFileW(WideOf(tempPath).c_str());
        return nullptr;
    }
    error = 0;
    return stream;
}

std::FILE* CreateNamelessTempBeside(const std::string&)
{
    return nullptr;  // no file without a name there
}

int NameTempBeside(std::FILE*, const std::string&, std::string&)
{
    return EINVAL;
}

int CopyAccessOf(const std::string&, std::FILE*)
{
    // A new file inherits the folder's access rules; Windows has no modes.
    return 0;
}

int SyncFile(std::FILE* stream)
{
    errno = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream))
        return errno != 0 ? errno : EIO;
    return _commit(_fileno(stream)) == 0 ? 0 : errno;
}

void StartWriteback(std::FILE*)
{
    // The system writes back on its own; _commit at the end does the rest.
}

struct BackgroundSync::State {};

BackgroundSync::BackgroundSync(std::FILE*) : state_(nullptr)
{}

BackgroundSync::~BackgroundSync() = default;

int BackgroundSync::Finish()
{
    return 0;
}

int BackgroundSync::Syncs() const
{
    return 0;
}

int RenameOver(const std::string& from, const std::string& to)
{
    // std::rename fails with EEXIST when to exists; this replaces it in one
    // step and returns only when the rename is on the disk. MoveFileEx
    // refuses a read-only target, which a rename on Linux replaces keeping
    // its mode: the attribute is lifted for the rename and given to the new
    // file, or put back when the rename fails.
    const std::wstring target = WideOf(to);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                          (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    if (readOnly && SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) == 0)
        return ErrnoOf(GetLastError());
    if (MoveFileExW(WideOf(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
        if (readOnly) {
            const DWORD now = GetFileAttributesW(target.c_str());
            if (now != INVALID_FILE_ATTRIBUTES)
                SetFileAttributesW(target.c_str(), now | FILE_ATTRIBUTE_READONLY);
        }
        return 0;
    }
    const DWORD code = GetLastError();
    if (readOnly)
        SetFileAttributesW(target.c_str(), attributes);
    return ErrnoOf(code);
}

HeldFile HoldFile(const std::string&)
{
    // MoveFileEx refuses to replace a file that is open without delete
    // sharing, and the C library opens none that way: nothing is held.
    return HeldFile{};
}

void ReleaseHeldFile(HeldFile& held, bool)
{
    held.handle = -1;
}

int SyncFolder(const std::string&)
{
    return 0;  // RenameOver wrote through
}

bool CanWriteFile(const std::string& path)
{
    const std::wstring wide = WideOf(path);
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    CloseHandle(handle);
    if (created)
        DeleteFileW(wide.c_str());
    return true;
}

void SetBinaryMode(std::FILE* stream)
{
    _setmode(_fileno(stream), _O_BINARY);
}

std::FILE* OpenBytesAsStream(const std::string& bytes)
{
    // tmpfile() names its files by a counter of its own process, so two
    // programs at once may take the same name; GetTempFileName creates a
    // file under a name that no other holds, and "D" removes it at fclose.
    // Wide: the temporary folder lies in the user's own, of any name.
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH)
        return nullptr;
    wchar_t path[MAX_PATH + 1];
    if (GetTempFileNameW(folder, L"qvo", 0, path) == 0)
        return nullptr;
    std::FILE* file = _wfopen(path, L"w+bD");
    if (file == nullptr) {
        DeleteFileW(path);
        return nullptr;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0 ||
        std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

std::FILE* OpenFile(const std::string& path, const char* mode)
{
    return _wfopen(WideOf(path).c_str(), WideOf(mode).c_str());
}

std::FILE* OpenFileForReading(const std::string& path)
{
    // A folder does not open here ("Permission denied").
    return OpenFile(path, "rb");
}

int RemoveFile(const std::string& path)
{
    return _wremove(WideOf(path).c_str()) == 0 ? 0 : errno;
}

bool IsWriteProtected(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(WideOf(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool IsStandardOutputFile(const std::string&)
{
    return false;
}

bool IsStandardInputFile(const std::string&)
{
    return false;
}
