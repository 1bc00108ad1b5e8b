#pragma once

#include <array>
#include <cstdint>

class DxfReader;
class Entity;
class EntityList;

// The four kinds the basic reader yields, counted as the file has them.
inline constexpr std::array<const char*, 4> kBasicKinds = {"LINE", "ARC", "CIRCLE", "TEXT"};
using BasicKindCounts = std::array<std::int64_t, kBasicKinds.size()>;

// e's index in kBasicKinds.
int BasicKindOf(const Entity& e);

enum class EntitySplitOutcome {
    NotTried,  // too small, not opened by path, or no second thread
    Joined,    // the second half's entities were taken over
    FellBack,  // the reader read the second half itself
};

struct EntitySplitOptions {
    // The least rest of the file, after the preamble, worth a second thread.
    std::int64_t threshold = std::int64_t{1} << 20;
    EntitySplitOutcome* outcome = nullptr;  // where to say what happened
};

// What calling reader.NextEntity(entities.arena) until it gives null does:
// every entity appended to entities and counted by kind, the reader's line
// count, completeness and reports just as that loop leaves them. A drawing
// opened by path has its second half read meanwhile on a thread of its own
// where the system reads files by position.
void ReadAllEntities(DxfReader& reader, EntityList& entities, BasicKindCounts& counts,
                     const EntitySplitOptions& options = {});
