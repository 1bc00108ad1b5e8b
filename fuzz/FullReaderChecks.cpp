/*
 * Reads the same bytes three ways, with the default buffer, with a tiny one and split in two from
 * a real file, and traps as soon as a compared result differs. The first drawing is also checked
 * on its own: indexes must lie within the shared name and vertex tables, and the counters must fit
 * each other. Since a failed FUZZ_CHECK ends the process, a size check placed before a loop keeps
 * that loop's indexing in range.
 */
#include "fuzz/FullReaderChecks.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "dxf/full/FullReader.h"
#include "fuzz/FuzzInput.h"

namespace {

template <class Entities>
void CheckEntities(const dxf_full::DxfDrawing& d, const Entities& entities)
{
    for (const dxf_full::RawEntity& e : entities) {
        FUZZ_CHECK(e.kind != dxf_full::RawKind::Other);
        FUZZ_CHECK(e.layer < d.names.size());
        // Other kinds are not held to a valid name index, nor to an array of at least one by one.
        if (e.kind == dxf_full::RawKind::Insert) {
            FUZZ_CHECK(e.name < d.names.size());
            FUZZ_CHECK(e.columns >= 1 && e.rows >= 1);
        }
        // Widened before the sum so that 32-bit values cannot wrap on a 64-bit build: 4294967295 +
        // 1 would become 0 and pass.
        FUZZ_CHECK(std::size_t{e.firstVertex} + e.vertexCount <= d.vertices.size());
        FUZZ_CHECK(e.line >= 1 && e.line <= d.linesRead);
    }
}

bool Same(double a, double b)
{
    // Bitwise: NaN values must match as well.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Compares field by field, so a field added to RawEntity has to be added here to be covered.
// Layer, name and firstVertex are compared as numbers, which asks both reads to fill the shared
// tables in the same order.
bool SameEntity(const dxf_full::RawEntity& a, const dxf_full::RawEntity& b)
{
    return a.kind == b.kind && a.layer == b.layer && a.name == b.name && a.line == b.line && Same(a.a.x, b.a.x) &&
           Same(a.a.y, b.a.y) && Same(a.b.x, b.b.x) && Same(a.b.y, b.b.y) && Same(a.radius, b.radius) &&
           Same(a.startAngle, b.startAngle) && Same(a.endAngle, b.endAngle) && Same(a.extrusionX, b.extrusionX) &&
           Same(a.extrusionY, b.extrusionY) && Same(a.extrusionZ, b.extrusionZ) && Same(a.scaleX, b.scaleX) &&
           Same(a.scaleY, b.scaleY) && Same(a.rotation, b.rotation) && a.columns == b.columns && a.rows == b.rows &&
           Same(a.columnSpacing, b.columnSpacing) && Same(a.rowSpacing, b.rowSpacing) &&
           a.firstVertex == b.firstVertex && a.vertexCount == b.vertexCount && a.polylineFlags == b.polylineFlags &&
           a.paperSpace == b.paperSpace && a.zNonZero == b.zNonZero;
}

}  // namespace

void CheckFullRead(const std::uint8_t* data, std::size_t size)
{
    dxf_full::DxfDrawing large, tiny;
    std::FILE* in = OpenInput(data, size);
    const bool readLarge = dxf_full::ReadFullDxf(in, large);
    std::fclose(in);
    in = OpenInput(data, size);
    // Needs a stream of its own, as the first read used the other one up. With a buffer size of
    // 16, longer lines have to cross refills, where a reader could lose or repeat bytes.
    const bool readTiny = dxf_full::ReadFullDxf(in, tiny, 16);
    std::fclose(in);

    FUZZ_CHECK(readLarge == readTiny);
    // A refused input must leave no partial content behind, and the split read is not tried for
    // it.
    if (!readLarge) {
        FUZZ_CHECK(!large.complete && large.modelSpace.empty() && large.blocks.empty());
        return;
    }
    CheckEntities(large, large.modelSpace);
    for (const dxf_full::BlockDefinition& b : large.blocks) {
        FUZZ_CHECK(b.name < large.names.size());
        CheckEntities(large, b.entities);
    }
    std::int64_t counted = 0;
    for (const auto& [name, count] : large.modelSpaceCounts) {
        FUZZ_CHECK(count > 0);
        counted += count;
    }
    // Every entity kept is counted; counted ones may be of kinds not kept.
    FUZZ_CHECK(counted >= static_cast<std::int64_t>(large.modelSpace.size()));
    // Each counted line must have used at least one byte, so 10 bytes give at most 10 lines.
    FUZZ_CHECK(large.linesRead <= static_cast<std::int64_t>(size));
    // A read may succeed yet stop early; the stop line then lies between 0 and the last line read.
    if (!large.complete)
        FUZZ_CHECK(large.stopLine >= 0 && large.stopLine <= large.linesRead);

    FUZZ_CHECK(large.complete == tiny.complete);
    FUZZ_CHECK(large.binary == tiny.binary);
    FUZZ_CHECK(large.linesRead == tiny.linesRead);
    FUZZ_CHECK(large.stopLine == tiny.stopLine);
    FUZZ_CHECK(large.acadVersion == tiny.acadVersion);
    FUZZ_CHECK(large.names == tiny.names);
    FUZZ_CHECK(large.modelSpaceCounts == tiny.modelSpaceCounts);
    FUZZ_CHECK(large.paperSpaceCount == tiny.paperSpaceCount);
    FUZZ_CHECK(large.modelSpace.size() == tiny.modelSpace.size());
    for (std::size_t i = 0; i < large.modelSpace.size(); ++i)
        FUZZ_CHECK(SameEntity(large.modelSpace[i], tiny.modelSpace[i]));
    FUZZ_CHECK(large.blocks.size() == tiny.blocks.size());
    for (std::size_t i = 0; i < large.blocks.size(); ++i) {
        const dxf_full::BlockDefinition& a = large.blocks[i];
        const dxf_full::BlockDefinition& b = tiny.blocks[i];
        FUZZ_CHECK(a.name == b.name && Same(a.base.x, b.base.x) && Same(a.base.y, b.base.y) && a.flags == b.flags &&
                   a.paperSpace == b.paperSpace && a.entities.size() == b.entities.size());
        for (std::size_t j = 0; j < a.entities.size(); ++j)
            FUZZ_CHECK(SameEntity(a.entities[j], b.entities[j]));
    }
    FUZZ_CHECK(large.vertices.size() == tiny.vertices.size());
    for (std::size_t i = 0; i < large.vertices.size(); ++i)
        FUZZ_CHECK(Same(large.vertices[i].x, tiny.vertices[i].x) && Same(large.vertices[i].y, tiny.vertices[i].y) &&
                   Same(large.vertices[i].bulge, tiny.vertices[i].bulge));
    FUZZ_CHECK(large.reports.size() == tiny.reports.size());

    // Split in two wherever an entity seems to begin (reads by position
    // need a real file): the same read as one thread's.
    std::FILE* file = std::tmpfile();
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    // Moves back to the start, which C also requires between writing and reading the same stream.
    // An empty input writes 0 bytes and passes the check above.
    std::rewind(file);
    dxf_full::DxfDrawing split;
    // The threshold is set outside the read call, so it is saved and put back right after this
    // read; left at 0 it would carry over to later reads in the process.
    const std::int64_t threshold = dxf_full::SplitThreshold();
    dxf_full::SetSplitThreshold(0);
    const bool readSplit = dxf_full::ReadFullDxf(file, split);
    dxf_full::SetSplitThreshold(threshold);
    std::fclose(file);
    FUZZ_CHECK(readSplit == readLarge);
    FUZZ_CHECK(split.complete == large.complete && split.linesRead == large.linesRead &&
               split.stopLine == large.stopLine && split.names == large.names &&
               split.modelSpaceCounts == large.modelSpaceCounts && split.paperSpaceCount == large.paperSpaceCount);
    FUZZ_CHECK(split.modelSpace.size() == large.modelSpace.size());
    for (std::size_t i = 0; i < large.modelSpace.size(); ++i)
        FUZZ_CHECK(SameEntity(large.modelSpace[i], split.modelSpace[i]));
    FUZZ_CHECK(split.vertices.size() == large.vertices.size());
    FUZZ_CHECK(split.reports.size() == large.reports.size());
    for (std::size_t i = 0; i < large.reports.size(); ++i)
        FUZZ_CHECK(split.reports[i].text == large.reports[i].text && split.reports[i].line == large.reports[i].line);
}
