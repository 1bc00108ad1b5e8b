#include "cli/Convert.h"
#include "cli/PreviewFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "dxf/DxfReader.h"
#include "dxf/ErrorLog.h"
#include "job/ImageBlock.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"
#include "job/Qvo1Doc.h"
#include "job/SafeSave.h"
#include "job/dxfin.h"
#include "platform/Files.h"

namespace {

void Report(std::FILE* err, const std::string& text)
{
    std::fprintf(err, "dxf2qvo: %s\n", text.c_str());
}

// Shortest text that reads back as the same double; no locale.
std::string NumberText(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The drawing's stream, checked before importing: a missing file, a folder
// or a file without read permission is refused with the reason.
std::FILE* OpenDrawing(const std::string& path, std::string& problem)
{
    if (path == "-") {
        SetBinaryMode(stdin);
        return stdin;
    }
    // Asked first: Windows refuses to open a folder with "Permission denied".
    int error = 0;
    if (KindOf(path, error) == PathKind::Folder) {
        problem = "cannot read '" + path + "': " + std::strerror(EISDIR);
        return nullptr;
    }
    // Binary, as the reader reads: a Ctrl-Z byte means the same everywhere.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        problem = "cannot read '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    return file;
}

void ApplyOverrides(const BlockOverrides& o, LayoutType& layout)
{
    for (layout.Rewind(); ImageBlock* b = layout.GetCurrent(); layout.MoveNext()) {
        if (o.vac_time)
            b->vac_time = *o.vac_time;
        if (o.exp_time)
            b->exp_time = *o.exp_time;
        if (o.step)
            b->step = *o.step;
        if (o.size) {
            b->x_size = o.size->x;
            b->y_size = o.size->y;
        }
        if (o.steps) {
            b->no_x_steps = (*o.steps)[0];
            b->no_y_steps = (*o.steps)[1];
        }
        if (o.sequence)
            b->sequence = *o.sequence;
        for (int slot = 0; slot < 8; ++slot) {
            if (o.control[slot] == 0)
                continue;
            b->plate.index3 = slot % b->plate.size3;
            b->plate.SelectCell();
            *b->plate.cell = o.control[slot];
        }
    }
}

}  // namespace

int RunConversion(const ConverterOptions& options, std::FILE* out, std::FILE* err)
{
    // Every report also reaches the terminal; no box waits for anyone.
    SetErrorEcho(true);
    SetErrorBoxHandler(nullptr);
    if (options.logPath)
        SetErrorLogPath(*options.logPath);

    // The job name is the absolute path of the output, so it does not depend
    // on the folder the command runs in.
    std::error_code ec;
    const std::filesystem::path outputPath =
        std::filesystem::absolute(options.output, ec).lexically_normal();
    if (ec) {
        Report(err, "cannot write job file '" + options.output + "': " + ec.message());
        return kExitFailure;
    }
    if (options.input != "-" && std::filesystem::equivalent(options.input, outputPath, ec)) {
        Report(err, "OUTPUT '" + options.output + "' is the input drawing itself");
        return kExitFailure;
    }

    std::string problem;
    std::FILE* drawing = OpenDrawing(options.input, problem);
    if (drawing == nullptr) {
        Report(err, problem);
        return kExitFailure;
    }

    ResetJobSettings();
    table_min_x = options.table_min_x;
    table_max_x = options.table_max_x;
    table_min_y = options.table_min_y;
    table_max_y = options.table_max_y;

    CQvo1Doc doc;
    doc.layout.RemoveAll();
    {
        DxfReader reader(drawing, drawing != stdin);
        ImportDxf(reader, doc);
    }
    doc.layout.ResetSequence();
    const int blocks = doc.layout.GetCount();
    doc.layout_ready = blocks >= 2 ? 1 : 0;
    if (options.offset) {
        global_offset_x = options.offset->x;
        global_offset_y = options.offset->y;
    } else {
        CenterOnTable(doc);
    }
    // The picture shows what the view would: also the "No DXF File loaded"
    // frame of a drawing without a layout.
    if (options.previewPath && !WritePreviewFile(doc, options, problem)) {
        Report(err, problem);
        return kExitFailure;
    }
    if (doc.layout_ready == 0) {
        const std::string name = options.input == "-" ? "standard input" : options.input;
        Report(err, name + ": This DXF file doesn't contain crosshairs.");
        return kExitNoCrosshairs;
    }

    ApplyOverrides(options.block, doc.layout);
    if (SaveJobSafely(doc.layout, outputPath.string(), problem) != 0) {
        Report(err, problem);
        return kExitFailure;
    }
    std::fprintf(out, "%d crosshairs, global offset %s,%s, job file %s\n", blocks,
                 NumberText(global_offset_x).c_str(), NumberText(global_offset_y).c_str(),
                 outputPath.string().c_str());
    return kExitWritten;
}

int Dxf2QvoMain(int argc, char* const* argv, std::FILE* out, std::FILE* err)
{
    ConverterOptions options;
    std::string error;
    switch (ParseCommandLine(argc, argv, options, error)) {
    case ParseResult::Help:
        std::fputs(UsageText().c_str(), out);
        return kExitWritten;
    case ParseResult::Version:
        std::fputs(VersionText().c_str(), out);
        return kExitWritten;
    case ParseResult::Error:
        Report(err, error);
        std::fputs("Try 'dxf2qvo --help' for more information.\n", err);
        return kExitFailure;
    case ParseResult::Convert:
        break;
    }
    return RunConversion(options, out, err);
}
