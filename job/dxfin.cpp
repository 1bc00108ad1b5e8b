// The import: reads a drawing, finds its crosshairs and appends one block
// per crosshair in exposure order. Three reading modes: the basic reader
// alone, the full reader alone, or auto (the basic reader's result stands
// when it read to the end of ENTITIES, else the full reader reads it).
#include "job/dxfin.h"

#include <cinttypes>
#include <memory>

#include "dxf/DxfReader.h"
#include "dxf/EntitySplit.h"
#include "dxf/ErrorLog.h"
#include "geometry/EntityList.h"
#include "job/FullImport.h"
#include "job/ImportFinding.h"
#include "job/MemoryStream.h"
#include "job/Qvo1Doc.h"

namespace {

void ReadBasicEntities(DxfReader& reader, EntityList& entities, ImportResult& result)
{
    BasicKindCounts counts{};
    if (reader.IsOpen())
        ReadAllEntities(reader, entities, counts);
    result.reader = "basic";
    result.opened = reader.IsOpen();
    result.complete = reader.EntitiesSectionRead();
    result.linesRead = reader.LinesRead();
    result.modelSpaceCounts.clear();
    for (std::size_t k = 0; k < kBasicKinds.size(); ++k) {
        if (counts[k] != 0)
            result.modelSpaceCounts[kBasicKinds[k]] = counts[k];
    }
}

void FinishBasic(EntityList& entities, CQvo1Doc& doc, const ImportOptions& options, ImportResult& result)
{
    if (options.scale != 1.0)
        ScaleEntities(entities, options.scale);
    // Drawings the basic reader reads whole keep the exact rule unless asked.
    FindAndOrder(entities, {}, doc, options.tolerance.value_or(0.0), options.pairTestLimit, result);
}

// Where the drawing comes from: a path, or bytes in memory; each reading
// opens it afresh.
struct Source {
    const std::string* path = nullptr;
    const std::string* bytes = nullptr;

    std::unique_ptr<DxfReader> BasicReader() const
    {
        if (path != nullptr)
            return std::make_unique<DxfReader>(path->c_str());
        return std::make_unique<DxfReader>(OpenMemoryStream(*bytes), true);
    }
    std::FILE* Open() const { return path != nullptr ? OpenDrawingForFullReader(*path) : OpenMemoryStream(*bytes); }
};

// The full reader over the source, with the mode's result filled in.
void ReadWithFull(const Source& source, CQvo1Doc& doc, const ImportOptions& options, ImportResult& result)
{
    std::FILE* stream = source.Open();
    if (stream == nullptr) {
        result.opened = false;
        result.reader = "full";
        return;
    }
    ImportWithFullReader(stream, doc, options, result);
    std::fclose(stream);
}

// Only to tell a broken drawing from a file that is no drawing at all: the
// full reader's view of it, its reports forgotten.
bool LooksLikeDxf(const Source& source)
{
    std::FILE* stream = source.Open();
    if (stream == nullptr)
        return false;
    HoldReports();
    const bool isDxf = IsDxfDrawing(stream);
    DiscardHeldReports();
    std::fclose(stream);
    return isDxf;
}

// --info on a drawing the basic reader read: the header facts it skipped.
void Describe(const Source& source, ImportResult& result)
{
    std::FILE* stream = source.Open();
    if (stream == nullptr)
        return;
    HoldReports();
    DescribeDrawing(stream, result);
    DiscardHeldReports();
    std::fclose(stream);
}

// The log names each report by its source line, and logs of one drawing are
// compared across releases: the import's reports keep the lines they have
// always had, whatever comes before them in this file.
#line 117
ImportResult Import(const Source& source, CQvo1Doc& doc, const ImportOptions& options)
{
    // Each drawing is centred on its own crosshairs, not on those of the
    // drawings opened before it.
    doc.ResetExtents();
    ImportResult result;
    // Only the full reader knows layers.
    const DxfMode mode = options.mode == DxfMode::Auto && !options.layerPatterns.empty() ? DxfMode::Full : options.mode;

    if (mode == DxfMode::Full) {
        ReadWithFull(source, doc, options, result);
        return result;
    }

    auto held = std::make_unique<EntityList>();
    EntityList& entities = *held;
    if (mode == DxfMode::Basic) {
        MarkReports();
        {
            std::unique_ptr<DxfReader> reader = source.BasicReader();
            ReadBasicEntities(*reader, entities, result);
        }
        const bool readWhole = result.complete, readNothing = entities.count == 0;
        FinishBasic(entities, doc, options, result);
        // A finder cut by its budget has put its own report there.
        if (result.complete == readWhole)
            result.firstReport = FirstReportSinceMark();
        if (result.opened && !result.complete && readNothing && result.Crosshairs() == 0)
            result.isDxf = LooksLikeDxf(source);
        if (options.describe && result.opened)
            Describe(source, result);
        return result;
    }

    // Auto: the basic reader first, its reports held until its result is known.
    HoldReports();
    {
        std::unique_ptr<DxfReader> reader = source.BasicReader();
        ReadBasicEntities(*reader, entities, result);
    }
    if (result.complete || !result.opened) {
        const std::string first = HeldReports().empty() ? "" : HeldReports().front().message;
        ReleaseHeldReports();
        const bool readWhole = result.complete;
        FinishBasic(entities, doc, options, result);
        if (result.complete == readWhole)
            result.firstReport = first;
        if (options.describe && result.opened)
            Describe(source, result);
        return result;
    }
    const std::int64_t basicStop = result.linesRead;
    const std::string basicFirst = HeldReports().empty() ? "" : HeldReports().front().message;
    DiscardHeldReports();
    held.reset();  // the basic reader's entities go before the full reader's come
    if (basicFirst.empty()) {
        LOG_PROBLEM(0,
                    "The basic reader stopped at drawing line %" PRId64
                    " without a report; the full reader read the drawing",
                    basicStop);
    } else {
        LOG_PROBLEM(0, "The basic reader stopped at drawing line %" PRId64 " (%s); the full reader read the drawing",
                    basicStop, basicFirst.c_str());
    }
    result = ImportResult{};
    ReadWithFull(source, doc, options, result);
    result.fellBack = true;
    result.basicStopLine = basicStop;
    result.basicFirstReport = basicFirst;
    return result;
}

}  // namespace

void ImportDxf(DxfReader& reader, CQvo1Doc& doc)
{
    doc.ResetExtents();
    ImportResult result;
    EntityList entities;
    ReadBasicEntities(reader, entities, result);
    FinishBasic(entities, doc, ImportOptions{}, result);
    reader.Close();
}

void ImportDxf(const char* path, CQvo1Doc& doc)
{
    DxfReader reader(path);
    ImportDxf(reader, doc);
}

ImportResult ImportDrawingFile(const std::string& path, CQvo1Doc& doc, const ImportOptions& options)
{
    Source source;
    source.path = &path;
    return Import(source, doc, options);
}

ImportResult ImportDrawingBytes(const std::string& bytes, CQvo1Doc& doc, const ImportOptions& options)
{
    Source source;
    source.bytes = &bytes;
    return Import(source, doc, options);
}

ImportResult ImportDrawingStream(std::FILE* stream, CQvo1Doc& doc, const ImportOptions& options)
{
    std::string bytes;
    if (!ReadWholeStream(stream, bytes)) {
        doc.ResetExtents();
        ImportResult result;
        result.opened = false;
        return result;
    }
    return ImportDrawingBytes(bytes, doc, options);
}
