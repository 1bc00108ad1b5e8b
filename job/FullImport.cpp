#include "job/FullImport.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "dxf/ErrorLog.h"
#include "dxf/full/FullReader.h"
#include "geometry/ArenaPages.h"
#include "job/DrawingExpand.h"
#include "job/ImportFinding.h"
#include "job/Qvo1Doc.h"
#include "platform/Files.h"

namespace {

// The scale of the block definitions' own geometry, where the finder looks
// for mark blocks (block coordinates).
FigureScale BlockScale(const dxf_full::DxfDrawing& drawing)
{
    FigureScale scale;
    for (const dxf_full::BlockDefinition& block : drawing.blocks) {
        for (const dxf_full::RawEntity& e : block.entities) {
            switch (e.kind) {
            case dxf_full::RawKind::Line:
                scale.Take(e.a);
                scale.Take(e.b);
                break;
            case dxf_full::RawKind::Circle:
                scale.TakeRadius(e.radius);
                scale.Take(e.a);
                break;
            case dxf_full::RawKind::Arc:
            case dxf_full::RawKind::Insert:
                scale.Take(e.a);
                break;
            case dxf_full::RawKind::LwPolyline:
            case dxf_full::RawKind::Polyline:
                for (std::uint32_t v = 0; v < e.vertexCount && e.firstVertex + v < drawing.vertices.size(); ++v) {
                    const dxf_full::RawVertex& vertex = drawing.vertices[e.firstVertex + v];
                    scale.Take(Point(vertex.x, vertex.y));
                }
                break;
            default:
                break;
            }
        }
    }
    return scale;
}

void TakeDescription(const dxf_full::DxfDrawing& drawing, ImportResult& result)
{
    result.binary = drawing.binary;
    result.acadVersion = drawing.acadVersion;
    result.insUnits = drawing.insUnits;
    result.measurement = drawing.measurement;
}

// Reads with the full reader, its reports held and then sent on with the
// line the reader gives each (its own count may not be the published one).
bool ReadDrawing(std::FILE* stream, dxf_full::DxfDrawing& drawing)
{
    HoldReports();
    const bool isDxf = dxf_full::ReadFullDxf(stream, drawing);
    if (HeldReports().size() == drawing.reports.size()) {
        for (std::size_t i = 0; i < drawing.reports.size(); ++i)
            SetHeldReportLine(i, drawing.reports[i].line);
    }
    ReleaseHeldReports();
    return isDxf;
}

}  // namespace

std::FILE* OpenDrawingForFullReader(const std::string& path)
{
    return OpenFileForReading(path);
}

void ImportWithFullReader(std::FILE* stream, CQvo1Doc& doc, const ImportOptions& options, ImportResult& result)
{
    result.reader = "full";
    result.opened = true;
    // The drawing as read goes once it is expanded: the finder needs only
    // the figures (half the peak memory of a big array).
    auto held = std::make_unique<dxf_full::DxfDrawing>();
    dxf_full::DxfDrawing& drawing = *held;
    result.isDxf = ReadDrawing(stream, drawing);
    TakeDescription(drawing, result);
    result.modelSpaceCounts = drawing.modelSpaceCounts;
    result.paperSpaceCount = drawing.paperSpaceCount;
    result.blockDefinitions = static_cast<std::int64_t>(drawing.blocks.size());
    result.complete = drawing.complete;
    result.linesRead = drawing.complete ? drawing.linesRead : drawing.stopLine;
    if (!drawing.reports.empty())
        result.firstReport = drawing.reports.front().text;
    if (!result.isDxf) {
        result.complete = false;
        return;
    }

    ExpandOptions expand;
    expand.scale = options.scale;
    expand.layerPatterns = options.layerPatterns;
    expand.entityLimit = options.entityLimit;
    expand.tolerance = options.tolerance ? *options.tolerance : DefaultTolerance(BlockScale(drawing));
    ExpandResult expanded;
    // The records go as they are expanded, the figures growing meanwhile in
    // the pages the records leave. What is left over then goes back: a
    // bigger taking after (a finder's room reserved ahead) would hold it
    // unused.
    KeepHandedOnPages();
    ExpandDrawingGivingBack(drawing, expand, expanded);
    ReleaseKeptPages();
    const bool readWhole = drawing.complete;
    const std::int64_t linesRead = drawing.linesRead;
    held.reset();
    result.skippedEntities = expanded.skipped;
    // A mark placed where no number is (an insert at 1e400, a rotation of
    // nan, a scale that overflows) gives no crosshair, as a loose figure
    // there makes none; kept, it would carry the extents and the centring,
    // and so every block of the job, off to infinity.
    std::erase_if(expanded.blockMarks, [](const Point& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
    if (!expanded.complete) {
        result.complete = false;
        if (readWhole) {
            result.firstReport = expanded.error;
            result.linesRead = linesRead;
        }
    }

    // Tolerant by default: the full reader's drawings come from CAD programs
    // that compute their marks' coordinates.
    // The figures' scale was taken as they were made (the
    // same as a walk over them would find, without one more pass).
    const double tolerance = options.tolerance ? *options.tolerance : DefaultTolerance(expanded.scale);
    FindAndOrder(expanded.loose, expanded.blockMarks, doc, tolerance, options.pairTestLimit, result);
}

bool IsDxfDrawing(std::FILE* stream)
{
    dxf_full::DxfDrawing drawing;
    return dxf_full::ReadFullDxf(stream, drawing);
}

void DescribeDrawing(std::FILE* stream, ImportResult& result)
{
    dxf_full::DxfDrawing drawing;
    if (dxf_full::ReadFullDxf(stream, drawing))
        TakeDescription(drawing, result);
}
