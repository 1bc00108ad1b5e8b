// Files and paths on Linux (and every other POSIX system).
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#endif

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

bool IsPathSeparator(char c)
{
    return c == '/';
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

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::filesystem::path AbsolutePath(const std::string& path, std::error_code& ec)
{
    return std::filesystem::absolute(PathOfText(path), ec).lexically_normal();
}

PathKind KindOf(const std::string& path, int& error)
{
    error = 0;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        error = errno;
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unknown;
    }
    if (S_ISDIR(st.st_mode))
        return PathKind::Folder;
    if (S_ISREG(st.st_mode))
        return PathKind::File;
    return PathKind::Device;
}

void MakeParentFolders(const std::string& path)
{
    std::string folder;
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        folder.assign(path, 0, at);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return;  // the open that follows reports it
    }
}

namespace {

// The target's name as the temporary one holds it: a name near the longest
// the folder allows leaves no room for the dot and the suffix, so its end
// goes (never inside a character).
std::string TempStem(const std::string& folder, const std::string& name, std::size_t suffix)
{
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t most = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    if (name.size() + suffix <= most)
        return name;
    std::size_t keep = most > suffix ? most - suffix : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep);
}

}  // namespace

std::FILE* CreateTempBeside(const std::string& target, std::string& tempPath, int& error)
{
    const std::string folder = FolderOf(target);
    const std::string pattern = JoinPath(folder, "." + TempStem(folder, FileNameOf(target), 8) + ".XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    tempPath = name.data();
    std::FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        error = errno;
        close(fd);
        unlink(tempPath.c_str());
        return nullptr;
    }
    error = 0;
    return stream;
}

std::FILE* CreateNamelessTempBeside(const std::string& target)
{
#ifdef O_TMPFILE
    // Its name comes by /proc/self/fd: without it the file could never get one.
    if (access("/proc/self/fd", X_OK) != 0)
        return nullptr;
    const int fd = open(FolderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;  // a file system without it (or an error CreateTempBeside will name)
    std::FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr)
        close(fd);
    return stream;
#else
    (void)target;
    return nullptr;
#endif
}

int NameTempBeside(std::FILE* temp, const std::string& target, std::string& tempPath)
{
    // As mkstemp names its files, which it can only create: six random
    // letters, and another six when a file of that name is there already.
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t state = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 32) ^
                          reinterpret_cast<std::uintptr_t>(temp);
    const std::string folder = FolderOf(target);
    const std::string start = JoinPath(folder, "." + TempStem(folder, FileNameOf(target), 8) + ".");
    const std::string from = "/proc/self/fd/" + std::to_string(fileno(temp));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = start;
        for (int i = 0; i < 6; ++i) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            name += kLetters[(state >> 33) % (sizeof kLetters - 1)];
        }
        if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            tempPath = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int CopyAccessOf(const std::string& target, std::FILE* temp)
{
    mode_t mode;
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    return fchmod(fileno(temp), mode) == 0 ? 0 : errno;
}

int SyncFile(std::FILE* stream)
{
    errno = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream))
        return errno != 0 ? errno : EIO;
    return fsync(fileno(stream)) == 0 ? 0 : errno;
}

struct BackgroundSync::State {
    std::FILE* stream;
    int fd;
    std::mutex lock;
    std::condition_variable wake;
    std::thread thread;
    long long asked = 0;  // StartWritebacks so far
    bool stop = false;
    bool active = true;  // false once a sync failed
    int error = 0;
    int syncs = 0;

    void Run()
    {
        std::unique_lock<std::mutex> held(lock);
        long long done = 0;
        for (;;) {
            wake.wait(held, [&] { return stop || asked != done; });
            if (stop)
                return;
            done = asked;
            held.unlock();
            const int result = fdatasync(fd) == 0 ? 0 : errno;
            held.lock();
            ++syncs;
            if (result != 0) {
                // A file system that cannot sync says so again at the end.
                if (result != EINVAL && result != EROFS)
                    error = result;
                active = false;
                return;
            }
        }
    }
};

namespace {

// The background syncs under way, found by their stream.
std::mutex g_syncsLock;
std::vector<BackgroundSync::State*> g_syncs;

}  // namespace

BackgroundSync::BackgroundSync(std::FILE* stream) : state_(new State)
{
    state_->stream = stream;
    state_->fd = fileno(stream);
    struct stat st;
    // Only a file on a disk: a pipe or a device has nothing to sync.
    state_->active = state_->fd >= 0 && fstat(state_->fd, &st) == 0 && S_ISREG(st.st_mode);
    const std::lock_guard<std::mutex> lock(g_syncsLock);
    g_syncs.push_back(state_);
}

BackgroundSync::~BackgroundSync()
{
    Finish();
    delete state_;
}

int BackgroundSync::Finish()
{
    {
        const std::lock_guard<std::mutex> lock(g_syncsLock);
        const auto at = std::find(g_syncs.begin(), g_syncs.end(), state_);
        if (at != g_syncs.end())
            g_syncs.erase(at);
    }
    {
        const std::lock_guard<std::mutex> lock(state_->lock);
        state_->stop = true;
    }
    state_->wake.notify_one();
    if (state_->thread.joinable())
        state_->thread.join();
    return state_->error;
}

int BackgroundSync::Syncs() const
{
    const std::lock_guard<std::mutex> lock(state_->lock);
    return state_->syncs;
}

namespace {

// A sync of its own costs more than it saves until the file is this many
// pieces long (StartWritebacks, a MiB each for a job).
constexpr long long kSyncsFrom = 8;

// Asks the background sync of stream, if it has one, for another sync; its
// thread starts with the kSyncsFrom-th, so a small file never starts one.
void AskForSync(std::FILE* stream)
{
    const std::lock_guard<std::mutex> lock(g_syncsLock);
    for (BackgroundSync::State* state : g_syncs) {
        if (state->stream != stream)
            continue;
        const std::lock_guard<std::mutex> held(state->lock);
        if (!state->active || state->stop)
            return;
        if (++state->asked < kSyncsFrom)
            return;
        if (!state->thread.joinable()) {
            try {
                state->thread = std::thread([state] { state->Run(); });
            } catch (...) {
                state->active = false;  // SyncFile does it all at the end
                return;
            }
        }
        state->wake.notify_one();
        return;
    }
}

}  // namespace

void StartWriteback(std::FILE* stream)
{
    if (std::fflush(stream) != 0)
        return;
#ifdef __linux__
    // Writes out the dirty pages not yet under way, the whole file's worth:
    // the earlier pieces are under way or done, so only the new ones go.
    (void)sync_file_range(fileno(stream), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    AskForSync(stream);
}

int RenameOver(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

HeldFile HoldFile(const std::string& path)
{
    HeldFile held;
    // Read access is enough to hold it; without it nothing is held and the
    // rename frees the file itself.
    held.handle = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    return held;
}

#ifdef __linux__
namespace {

// The processes that took over a replaced file's last handle, with their
// stacks: collected by later releases once they have ended.
struct Taker {
    pid_t pid;
    void* stack;
};
constexpr std::size_t kTakerStack = 64 * 1024;
std::mutex g_takersLock;
std::vector<Taker> g_takers;
HandOverWatch g_handOverWatch = nullptr;

// What the caller and a taker share, at the low end of the taker's stack
// (which grows down from the other end).
struct TakerShared {
    int fd;
    int callerClosed;  // set once the caller's own handle is closed
};

// How long a taker waits for the caller's close: a caller killed before it
// gets there must not leave the taker behind for good. Polled, as sleeping
// is a call that cannot fail here (every signal is blocked).
constexpr long kTakerPollNanoseconds = 100'000;
constexpr int kTakerPolls = 20'000;  // 2 s and more

// Runs in the taker, which shares the caller's memory but has a copy of its
// descriptors: only system calls that cannot fail (a failing one would set
// the caller's errno from another process), on its own stack, touching
// nothing the caller may change. Every other descriptor goes first (a reader
// of the caller's output must not wait for the taker). The held one is
// closed last of all handles of the file, after the caller's, so the
// freeing happens here: whichever close comes last frees it.
__attribute__((no_sanitize_address)) int TakeLastHandle(void* arg)
{
    TakerShared* const shared = static_cast<TakerShared*>(arg);
    const int fd = shared->fd;
    if (fd > 0)
        syscall(SYS_close_range, 0u, static_cast<unsigned>(fd - 1), 0u);
    syscall(SYS_close_range, static_cast<unsigned>(fd) + 1, ~0u, 0u);
    const struct timespec pause {
        0, kTakerPollNanoseconds
    };
    for (int poll = 0; poll < kTakerPolls && __atomic_load_n(&shared->callerClosed, __ATOMIC_ACQUIRE) == 0; ++poll)
        syscall(SYS_nanosleep, &pause, nullptr);
    syscall(SYS_close, fd);
    return 0;
}

void CollectEndedTakers()
{
    for (std::size_t i = 0; i < g_takers.size();) {
        if (waitpid(g_takers[i].pid, nullptr, WNOHANG | __WALL) == g_takers[i].pid) {
            munmap(g_takers[i].stack, kTakerStack);
            g_takers[i] = g_takers.back();
            g_takers.pop_back();
        } else {
            ++i;
        }
    }
}

// Hands fd to a new process that closes it after this one has closed its
// own, so that freeing the file's blocks waits for the disk there and not
// here. The process shares this one's memory (nothing is copied, where a
// fork would copy the page tables of a large conversion) and outlives it if
// need be; it sends no signal when it ends. False (fd still open) when none
// could be started; true when fd is closed here and the taker told so.
bool HandOver(int fd)
{
    // Kernels before 5.9 lack close_range (closing nothing open succeeds).
    static const bool closeRange = syscall(SYS_close_range, ~0u - 1, ~0u - 1, 0u) == 0;
    if (!closeRange)
        return false;
    // Held until the taker is told: an ended taker's stack, which holds what
    // it shares, is unmapped under this lock.
    const std::lock_guard<std::mutex> lock(g_takersLock);
    CollectEndedTakers();
    void* const stack =
        mmap(nullptr, kTakerStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED)
        return false;
    try {
        g_takers.reserve(g_takers.size() + 1);
    } catch (...) {
        munmap(stack, kTakerStack);
        return false;
    }
    TakerShared* const shared = new (stack) TakerShared{fd, 0};
    // The taker starts with every signal blocked: a handler of this
    // program must never run on its stack.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t pid = clone(TakeLastHandle, static_cast<char*>(stack) + kTakerStack, CLONE_VM, shared);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (pid < 0) {
        munmap(stack, kTakerStack);
        return false;
    }
    g_takers.push_back({pid, stack});
    // The taker holds a handle of its own and waits: this close frees nothing.
    close(fd);
    if (g_handOverWatch != nullptr)
        g_handOverWatch(pid);
    __atomic_store_n(&shared->callerClosed, 1, __ATOMIC_RELEASE);
    return true;
}

}  // namespace

void SetHandOverWatch(HandOverWatch watch)
{
    const std::lock_guard<std::mutex> lock(g_takersLock);
    g_handOverWatch = watch;
}
#endif

void ReleaseHeldFile(HeldFile& held, bool replaced)
{
    const int fd = held.handle;
    held.handle = -1;
    if (fd < 0)
        return;
#ifdef __linux__
    if (replaced && HandOver(fd))
        return;
#else
    (void)replaced;
#endif
    close(fd);
}

int SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = fsync(fd) == 0 ? 0 : errno;
    // Some file systems cannot sync a folder; the rename is then as safe as
    // they make it.
    if (error == EINVAL || error == EROFS)
        error = 0;
    close(fd);
    return error;
}

bool CanWriteFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        unlink(path.c_str());
        return true;
    }
    if (errno != EEXIST)
        return false;
    // Never waits for a reader of a pipe.
    const int existing = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (existing < 0)
        return false;
    close(existing);
    return true;
}

void SetBinaryMode(std::FILE*)
{}

std::FILE* OpenBytesAsStream(const std::string& bytes)
{
    // fmemopen refuses a size of 0; an empty drawing reads as /dev/null does.
    if (bytes.empty())
        return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

std::FILE* OpenFile(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

std::FILE* OpenFileForReading(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    struct stat st;
    if (file != nullptr && (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode))) {
        std::fclose(file);
        errno = EISDIR;
        file = nullptr;
    }
    return file;
}

int RemoveFile(const std::string& path)
{
    return std::remove(path.c_str()) == 0 ? 0 : errno;
}

bool IsWriteProtected(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

namespace {

bool IsFileOf(const std::string& path, std::FILE* stream)
{
    struct stat target, open;
    return stat(path.c_str(), &target) == 0 && fstat(fileno(stream), &open) == 0 && target.st_dev == open.st_dev &&
           target.st_ino == open.st_ino;
}

}  // namespace

bool IsStandardOutputFile(const std::string& path)
{
    return IsFileOf(path, stdout);
}

bool IsStandardInputFile(const std::string& path)
{
    return IsFileOf(path, stdin);
}
