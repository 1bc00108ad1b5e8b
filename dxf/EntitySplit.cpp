// The ENTITIES section of a big drawing read in two halves at once. After
// the preamble, a point about halfway through the rest of the file is chosen
// where an entity seems to begin: after a line end, a line "0" and then a
// line with the name of a kind the reader knows. A second reader reads from
// there on a thread of its own to the ENDSEC, into an arena of its own, its
// reports only counted. The reader goes on as ever; when the code-0 pair it
// keeps for its next entity ends exactly where the second reader's first
// pair ends, both read the same pairs from there on, so it takes the second
// half's entities, counts and lines over and stops. The second half is
// thrown away, and the reader reads on alone, whenever that would not be
// exactly what its own reading gives: it passes the point inside an entity
// or stops first, or the second half reported anything, stopped before its
// ENDSEC, or could not be read.
#include "dxf/EntitySplit.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

#include "dxf/DxfReader.h"
#include "dxf/EntityStart.h"
#include "dxf/ErrorLog.h"
#include "geometry/EntityList.h"
#include "platform/PositionalRead.h"

int BasicKindOf(const Entity& e)
{
    if (typeid(e) == typeid(LineEntity))  // exact types: nothing derives from them
        return 0;
    if (typeid(e) == typeid(ArcEntity))
        return 1;
    if (typeid(e) == typeid(CircleEntity))
        return 2;
    return 3;
}

class EntitySplit {
public:
    struct Half {
        int fd = -1;
        std::int64_t start = 0;    // file byte of the first entity's code line
        std::int64_t joinEnd = 0;  // file byte after that entity's code-0 pair
        std::atomic<bool> cancel{false};

        // Valid when ok, once the thread is joined. Apart from what the
        // reading thread looks at while the second half is read.
        alignas(64) EntityList entities;
        BasicKindCounts counts{};
        std::int64_t lines = 0;  // from start through the ENDSEC pair
        char firstName[sizeof(DxfToken{}.value.text)] = {};
        bool ok = false;

        std::thread thread;
        ~Half()
        {
            cancel.store(true, std::memory_order_relaxed);
            if (thread.joinable())
                thread.join();
        }
    };

    static std::unique_ptr<Half> Start(DxfReader& reader, std::int64_t threshold);
    static void ReadSecondHalf(Half& half);
    static void ReadFrom(Half& half, const int& reports);
    // True when the half was taken over: entities and counts hold the whole
    // section and the reader stands at its end.
    static bool Join(DxfReader& reader, Half& half, EntityList& entities, BasicKindCounts& counts);
};

std::unique_ptr<EntitySplit::Half> EntitySplit::Start(DxfReader& reader, std::int64_t threshold)
{
    if (!reader.openedByPath_ || reader.file_ == nullptr)
        return nullptr;
    const int fd = PositionalDescriptor(reader.file_);
    if (fd < 0)
        return nullptr;
    std::int64_t size = 0;
    if (!FileSizeOf(fd, size))
        return nullptr;
    const std::int64_t at = reader.BytesRead();
    const std::int64_t rest = size - at;
    // The size first: asking for the processors reads a system file.
    if (rest < 2 || rest < threshold || std::thread::hardware_concurrency() < 2)
        return nullptr;
    // Halfway: both halves then end at about the same time.
    const std::int64_t from = at + rest / 2 - 1;
    constexpr std::size_t kWindow = std::size_t{1} << 16;
    std::vector<char> window(kWindow);
    const std::int64_t read = ReadAt(fd, window.data(), kWindow, from);
    if (read < 2)
        return nullptr;
    std::size_t end = 0;
    const std::int64_t found =
        entity_start::Find(window.data() + 1, static_cast<std::size_t>(read) - 1, kBasicKinds, end);
    if (found < 0)
        return nullptr;
    auto half = std::make_unique<Half>();
    half->fd = fd;
    half->start = from + 1 + found;
    half->joinEnd = from + 1 + static_cast<std::int64_t>(end);
    Half& h = *half;
    try {
        h.thread = std::thread([&h] { ReadSecondHalf(h); });
    } catch (...) {
        return nullptr;  // no thread: read as ever
    }
    return half;
}

void EntitySplit::ReadSecondHalf(Half& h)
{
    int reports = 0;
    CountReportsOnThisThread(&reports);
    try {
        ReadFrom(h, reports);
    } catch (...) {
        // Out of memory, say: the reading thread reads on alone and meets
        // it itself.
        h.ok = false;
    }
    CountReportsOnThisThread(nullptr);
}

void EntitySplit::ReadFrom(Half& h, const int& reports)
{
    std::FILE* stream = OpenStreamAt(h.fd, h.start);
    if (stream == nullptr)
        return;
    DxfReader reader(stream, DxfReader::SideReading{});
    reader.fileOffset_ = h.start;
    DxfToken first;
    if (reader.ReadToken(first) != 0 || first.code != 0 || reader.BytesRead() != h.joinEnd || reports != 0)
        return;
    std::memcpy(h.firstName, first.value.text, sizeof h.firstName);
    reader.KeepForNext(first);
    std::size_t made = 0;
    while (Entity* e = reader.NextEntity(h.entities.arena)) {
        h.entities.Append(e);
        ++h.counts[static_cast<std::size_t>(BasicKindOf(*e))];
        if ((++made & 1023) == 0 && h.cancel.load(std::memory_order_relaxed))
            return;
    }
    h.lines = reader.LinesRead();
    h.ok = reader.EntitiesComplete() && reports == 0;
}

bool EntitySplit::Join(DxfReader& reader, Half& h, EntityList& entities, BasicKindCounts& counts)
{
    if (reader.BytesRead() != h.joinEnd || !reader.pushedFull_ || reader.pushed_.code != 0)
        return false;
    h.thread.join();
    if (!h.ok || std::strcmp(reader.pushed_.value.text, h.firstName) != 0)
        return false;
    EntityList& second = h.entities;
    if (second.head != nullptr) {
        if (entities.tail == nullptr)
            entities.head = second.head;
        else
            entities.tail->next = second.head;
        entities.tail = second.tail;
        entities.count += second.count;
    }
    second.head = second.tail = second.cursor = nullptr;
    second.count = 0;
    entities.arena.Adopt(second.arena);
    for (std::size_t k = 0; k < counts.size(); ++k)
        counts[k] += h.counts[k];
    // The kept pair's two lines are the second half's first two.
    reader.lines_ += h.lines - 2;
    reader.pushedFull_ = false;
    reader.entitiesComplete_ = true;
    // Nothing after the ENDSEC is read, as after the reader's own.
    reader.eof_ = true;
    reader.bufPos_ = reader.bufLen_;
    return true;
}

void ReadAllEntities(DxfReader& reader, EntityList& entities, BasicKindCounts& counts,
                     const EntitySplitOptions& options)
{
    std::unique_ptr<EntitySplit::Half> half = EntitySplit::Start(reader, options.threshold);
    EntitySplitOutcome outcome = half ? EntitySplitOutcome::FellBack : EntitySplitOutcome::NotTried;
    // A copy: the half's own memory is the second thread's while it reads.
    const std::int64_t joinEnd = half ? half->joinEnd : std::numeric_limits<std::int64_t>::max();
    while (Entity* e = reader.NextEntity(entities.arena)) {
        entities.Append(e);
        ++counts[static_cast<std::size_t>(BasicKindOf(*e))];
        if (reader.BytesRead() >= joinEnd && half) {
            if (EntitySplit::Join(reader, *half, entities, counts)) {
                outcome = EntitySplitOutcome::Joined;
                break;
            }
            half.reset();
        }
    }
    half.reset();
    if (options.outcome != nullptr)
        *options.outcome = outcome;
}
