#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "geometry/ArenaPages.h"

void AdviseLargePages(void* memory, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    // A refusal (no transparent large pages here) leaves ordinary pages.
    madvise(memory, bytes, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)bytes;
#endif
}

// One chunk ahead: the thread makes one while the arena fills the last.
class ChunkPreparer {
public:
    ChunkPreparer() : thread_([this] { Run(); }) {}
    ChunkPreparer(const ChunkPreparer&) = delete;
    ChunkPreparer& operator=(const ChunkPreparer&) = delete;
    ~ChunkPreparer()
    {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        if (ready_ != nullptr)
            ::operator delete (ready_, std::align_val_t{kLargePage});
    }

    void* Take()
    {
        void* chunk = nullptr;
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            chunk = ready_;
            ready_ = nullptr;
            wanted_ = true;
        }
        wake_.notify_one();
        return chunk;
    }

private:
    void Run()
    {
        const long pageSize = sysconf(_SC_PAGESIZE);
        const std::size_t step = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
        std::unique_lock<std::mutex> hold(mutex_);
        for (;;) {
            wake_.wait(hold, [this] { return stop_ || (wanted_ && ready_ == nullptr); });
            if (stop_)
                return;
            wanted_ = false;
            hold.unlock();
            void* chunk = ::operator new (kLargePage, std::align_val_t{kLargePage}, std::nothrow);
            if (chunk != nullptr) {
                AdviseLargePages(chunk, kLargePage);
                auto* bytes = static_cast<volatile unsigned char*>(chunk);
                for (std::size_t at = 0; at < kLargePage; at += step)
                    bytes[at] = 0;
            }
            hold.lock();
            ready_ = chunk;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    void* ready_ = nullptr;
    bool wanted_ = true;  // the first chunk at once
    bool stop_ = false;
    std::thread thread_;  // last: it starts once the rest is set up
};

ChunkPreparer* StartChunkPreparer()
{
    try {
        return new ChunkPreparer;
    } catch (const std::system_error&) {
        return nullptr;  // no thread to be had: the arena makes its own chunks
    }
}

void* TakePreparedChunk(ChunkPreparer& preparer)
{
    return preparer.Take();
}

void StopChunkPreparer(ChunkPreparer* preparer)
{
    delete preparer;
}
