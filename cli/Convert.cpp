#include "cli/Convert.h"
#include "cli/JobCheckReport.h"
#include "cli/Outcome.h"
#include "cli/PreviewFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "dxf/ErrorLog.h"
#include "job/ImageBlock.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"
#include "job/Qvo1Doc.h"
#include "job/SafeSave.h"
#include "job/dxfin.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {

// One report, one terminal line: a line end echoed from the drawing is
// written \n or \r, other control bytes as '?' (the log keeps them).
std::string OnOneLine(const char* message)
{
    std::string text;
    for (const char* p = message; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if ((c < 0x20 && c != '\t') || c == 0x7f)
            text += '?';
        else
            text += *p;
    }
    return text;
}

void Report(std::FILE* err, const std::string& text)
{
    std::fprintf(err, "dxf2qvo: %s\n", OnOneLine(text.c_str()).c_str());
}

// Shortest text that reads back as the same double; no locale.
std::string NumberText(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The echo of the log on standard error names the drawing and its line:
// "dxf2qvo: panel.dxf:57: Invalid group number 370". The log file keeps its
// own format.
std::FILE* g_echoStream = nullptr;
std::string g_echoName;

// The full reader's log lines begin "Drawing line N: " (or "Drawing byte
// N: "); the echo names the place itself, so that goes.
const char* WithoutPlace(const char* message)
{
    for (const char* lead : {"Drawing line ", "Drawing byte "}) {
        const std::size_t n = std::strlen(lead);
        if (std::strncmp(message, lead, n) != 0)
            continue;
        const char* p = message + n;
        const char* digits = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (p > digits && p[0] == ':' && p[1] == ' ')
            return p + 2;
    }
    return message;
}

void EchoReport(int, const char* message, std::int64_t sourceLine)
{
    if (g_echoStream == nullptr)
        return;
    const std::string text = OnOneLine(WithoutPlace(message));
    if (sourceLine > 0)
        std::fprintf(g_echoStream, "dxf2qvo: %s:%" PRId64 ": %s\n", g_echoName.c_str(), sourceLine, text.c_str());
    else
        std::fprintf(g_echoStream, "dxf2qvo: %s: %s\n", g_echoName.c_str(), text.c_str());
    std::fflush(g_echoStream);
}

void NameFailedLog(const char* path, int error)
{
    if (g_echoStream == nullptr)
        return;
    std::fprintf(g_echoStream, "dxf2qvo: cannot open error log '%s': %s\n", path, std::strerror(error));
    std::fflush(g_echoStream);
}

void NameUnwritableLog(const char* path, int error)
{
    if (g_echoStream == nullptr)
        return;
    std::fprintf(g_echoStream, "dxf2qvo: cannot write error log '%s': %s\n", path, std::strerror(error));
    std::fflush(g_echoStream);
}

// The drawing's stream, checked before importing: a missing file, a folder
// or a file without read permission is refused with the reason.
bool CheckReadable(const std::string& path, std::string& problem)
{
    if (path == "-") {
        SetBinaryMode(stdin);
        return true;
    }
    // Asked first: Windows refuses to open a folder with "Permission denied".
    int error = 0;
    if (KindOf(path, error) == PathKind::Folder) {
        problem = "cannot read '" + path + "': " + std::strerror(EISDIR);
        return false;
    }
    // Binary, as the reader reads: a Ctrl-Z byte means the same everywhere.
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) {
        problem = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::fclose(file);
    return true;
}

// OUTPUT names the file standard output writes to (/dev/stdout, say): the
// result line must not land inside the job.
bool IsStandardOutput(const std::string& path)
{
    return IsStandardOutputFile(path);
}

// A job file nobody may write (its read-only mode) is not replaced unless
// --force says so.
bool WriteProtected(const std::string& path)
{
    return IsWriteProtected(path);
}

void ApplyOverrides(const BlockOverrides& o, LayoutType& layout)
{
    // Most runs change nothing: then no block is visited.
    const bool anyControl = std::any_of(std::begin(o.control), std::end(o.control), [](auto c) { return c != 0; });
    if (!o.vac_time && !o.exp_time && !o.step && !o.size && !o.steps && !o.sequence && !anyControl)
        return;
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

std::string Plural(long long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "drawing line 57", or the byte offset where a binary drawing stopped.
std::string StopPlace(const ImportResult& r)
{
    return (r.binary ? "byte " : "drawing line ") + std::to_string(r.linesRead);
}

std::string PartialText(const ImportResult& r)
{
    std::string text = "reading stopped at " + StopPlace(r) + ", before the end of ENTITIES";
    if (!r.firstReport.empty())
        text += " (" + r.firstReport + ")";
    return text;
}

// Reads one drawing into doc, its reports going to the log under its name.
void ReadOne(const ConverterOptions& options, const std::string& input, CQvo1Doc& doc, DrawingOutcome& o)
{
    ResetJobSettings();
    table_min_x = options.table_min_x;
    table_max_x = options.table_max_x;
    table_min_y = options.table_min_y;
    table_max_y = options.table_max_y;
    job_digits = options.precision;
    ImportOptions import = options.import;
    import.describe = options.info;
    ResetReportTally();
    doc.layout.RemoveAll();
    o.import = input == "-" ? ImportDrawingStream(stdin, doc, import) : ImportDrawingFile(input, doc, import);
    o.read = true;
    o.blocks = doc.layout.ResetSequence();
    doc.layout_ready = o.blocks >= 2 ? 1 : 0;
    if (options.offset) {
        global_offset_x = options.offset->x;
        global_offset_y = options.offset->y;
    } else {
        CenterOnTable(doc);
    }
    o.offset = Point(global_offset_x, global_offset_y);
    o.minX = doc.min_x;
    o.maxX = doc.max_x;
    o.minY = doc.min_y;
    o.maxY = doc.max_y;
}

// The job files of a run of several drawings: each belongs to the first
// drawing that names it, so that a.dxf and A.DXF, or two p.dxf of other
// folders under --output-dir, never replace each other's job; nor is a job
// written over another drawing of the run. Files as they are once links and
// ".." are resolved.
struct RunJobs {
    std::set<std::filesystem::path> drawings;
    std::map<std::filesystem::path, std::pair<std::filesystem::path, std::string>> owners;  // drawing, its name
};

std::filesystem::path ResolvedFile(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    return ec ? AbsolutePath(TextOfPath(path), ec) : resolved;
}

// The log is opened for writing, emptied, at the first report: a log that
// is a drawing or a job file of the run would wipe it, and one that is
// standard output would land inside the job sent there. Why, or "".
std::string LogClash(const ConverterOptions& options, const std::vector<std::string>& inputs, const std::string& log)
{
    const std::filesystem::path logFile = ResolvedFile(PathOfText(log));
    int error = 0;
    const bool device = KindOf(log, error) == PathKind::Device;  // /dev/null takes both
    const auto same = [&](const std::string& path) {
        if (device)
            return false;
        std::error_code ec;
        return ResolvedFile(PathOfText(path)) == logFile ||
               std::filesystem::equivalent(PathOfText(path), PathOfText(log), ec);
    };
    for (const std::string& input : inputs) {
        if (input != "-" && same(input))
            return "error log '" + log + "' is the drawing '" + input + "'";
        if (input == "-" && !device && IsStandardInputFile(log))
            return "error log '" + log + "' is the drawing on standard input";
        if (options.info)
            continue;
        const std::string output = options.batch ? BatchOutputPath(input, options.outputDir) : options.output;
        if (output == "-" || IsStandardOutput(output)) {
            if (IsStandardOutput(log))
                return "error log '" + log + "' is standard output, where the job goes";
        } else if (same(output)) {
            return "error log '" + log + "' is the job file '" + output + "'";
        }
    }
    return "";
}

// One drawing of the run, from its checks to its job file.
void ConvertOne(const ConverterOptions& options, const std::string& input, const std::string& output, std::FILE* err,
                RunJobs* run, DrawingOutcome& o)
{
    o.input = input;
    o.name = input == "-" ? "standard input" : input;
    o.jobToStdout = output == "-";
    o.summaryToStderr = o.jobToStdout;
    const auto fail = [&](int status, const std::string& message) {
        o.status = status;
        o.message = message;
        Report(err, message);
    };

    // The job name is the absolute path of the output, so it does not depend
    // on the folder the command runs in.
    std::error_code ec;
    std::filesystem::path outputPath;
    if (!o.jobToStdout) {
        outputPath = AbsolutePath(output, ec);
        if (ec)
            return fail(kExitFailure, "cannot write job file '" + output + "': " + ec.message());
        if (input != "-" && std::filesystem::equivalent(PathOfText(input), outputPath, ec))
            return fail(kExitFailure, "OUTPUT '" + output + "' is the input drawing itself");
        if (!options.force && WriteProtected(TextOfPath(outputPath)))
            return fail(kExitFailure, "job file '" + output + "' is write-protected (--force replaces it)");
        // /dev/stdout and the like: the job is written into standard output
        // itself (a rename there would replace the link) and the result line
        // goes to standard error, not into the job.
        o.summaryToStderr = IsStandardOutput(TextOfPath(outputPath));
    }
    // A link is not replaced by the saved job: the file it points to is.
    std::filesystem::path savePath = outputPath;
    if (!o.jobToStdout && !o.summaryToStderr) {
        // Links to links are followed too, a loop of them only so far.
        for (int hop = 0; hop < 40 && std::filesystem::is_symlink(savePath, ec); ++hop) {
            const std::filesystem::path target = std::filesystem::read_symlink(savePath, ec);
            if (ec)
                return fail(kExitFailure, "cannot write job file '" + output + "': " + ec.message());
            savePath = (target.is_absolute() ? target : savePath.parent_path() / target).lexically_normal();
        }
    }
    if (run != nullptr && !o.jobToStdout) {
        const std::filesystem::path job = ResolvedFile(savePath);
        const std::filesystem::path drawing = ResolvedFile(PathOfText(input));
        if (job != drawing && run->drawings.contains(job))
            return fail(kExitFailure, o.name + ": no job file written: '" + output + "' is a drawing of this run");
        const auto [owner, first] = run->owners.try_emplace(job, drawing, o.name);
        if (!first && owner->second.first != drawing)
            return fail(kExitFailure, o.name + ": no job file written: '" + output + "' is the job file of " +
                                          owner->second.second + " in this run");
    }
    std::string problem;
    if (!CheckReadable(input, problem))
        return fail(kExitFailure, problem);

    CQvo1Doc doc;
    ReadOne(options, input, doc, o);
    o.reports = CurrentReportTally();
    const ImportResult& r = o.import;
    if (!r.opened)
        return fail(kExitFailure, "cannot read '" + o.name + "'");
    if (!r.isDxf)
        return fail(kExitNotDxf,
                    o.name + ": not a DXF drawing" + (r.firstReport.empty() ? "" : " (" + r.firstReport + ")"));
    if (!r.complete) {
        if (!options.keepPartial)
            return fail(kExitPartial,
                        o.name + ": " + PartialText(r) + "; no job file written (--keep-partial writes what was read)");
        o.message = o.name + ": warning: " + PartialText(r) + "; the job holds only what was read";
        Report(err, o.message);
    }
    // The picture shows what the view would: also the "No DXF File loaded"
    // frame of a drawing without a layout.
    if (options.previewPath && !WritePreviewFile(doc, options, problem))
        return fail(kExitFailure, problem);
    if (doc.layout_ready == 0) {
        return fail(kExitNoCrosshairs, o.name + ": This DXF file doesn't contain crosshairs. Found " +
                                           std::to_string(r.Crosshairs()) + "; a job needs at least two.");
    }

    ApplyOverrides(options.block, doc.layout);
    const auto judge = [&](JobCheckResult&& checks) {
        o.checks = std::move(checks);
        o.checked = true;
        if (ReportJobChecks(o.checks, o.name, options.strict, err))
            return true;
        o.status = kExitChecks;
        o.message = o.name + ": no job file written: the job checks found problems (--strict)";
        return false;
    };
    if (o.summaryToStderr) {
        if (!judge(CheckJob(doc.layout)))
            return;
        // With OUTPUT "-" the job name is the drawing's own path without its
        // extension; with /dev/stdout, that path.
        const std::string name = !o.jobToStdout ? TextOfPath(outputPath)
                                 : input == "-" ? std::string("stdin")
                                                : TextOfPath(AbsolutePath(input, ec));
        errno = 0;
        doc.layout.WriteJob(name.c_str(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return fail(kExitFailure, std::string("cannot write the job to standard output: ") +
                                          std::strerror(errno != 0 ? errno : EIO));
        o.job = o.jobToStdout ? "" : TextOfPath(outputPath);
        return;
    }
    // The checks come from the walk that writes the job, and are reported
    // before the job is in place (or anything went wrong) as if made first.
    const int saved = SaveJobChecked(doc.layout, TextOfPath(savePath), judge, problem);
    if (saved == 1)
        return;  // the checks stopped it
    if (saved != 0)
        return fail(kExitFailure, problem);
    o.job = TextOfPath(savePath);
}

std::string ResultLine(const DrawingOutcome& o, bool batch)
{
    std::string line = batch ? o.name + ": " : "";
    line += Plural(o.blocks, "crosshair", "crosshairs");
    if (o.import.leftoverCircles > 0)
        line += "; " + Plural(o.import.leftoverCircles, "circle", "circles") + " without a crosshair";
    line += ", global offset " + NumberText(o.offset.x) + "," + NumberText(o.offset.y);
    line += o.jobToStdout ? std::string(", job file on standard output") : ", job file " + o.job;
    return line + "\n";
}

void DescribeOne(const ConverterOptions& options, const std::string& input, std::FILE* out, std::FILE* err,
                 DrawingOutcome& o)
{
    o.input = input;
    o.name = input == "-" ? "standard input" : input;
    std::string problem;
    if (!CheckReadable(input, problem)) {
        o.status = kExitFailure;
        Report(err, problem);
        return;
    }
    CQvo1Doc doc;
    ReadOne(options, input, doc, o);
    o.reports = CurrentReportTally();
    o.status = o.import.isDxf ? kExitWritten : kExitNotDxf;
    std::fputs((InfoJson(o) + "\n").c_str(), out);
    std::fflush(out);
}

}  // namespace

int RunConversion(const ConverterOptions& options, std::FILE* out, std::FILE* err)
{
    // Every report also reaches the terminal, naming its drawing; no box
    // waits for anyone.
    SetErrorEcho(true);
    SetErrorEchoHandler(EchoReport);
    SetLogOpenFailureHandler(NameFailedLog);
    SetLogWriteFailureHandler(NameUnwritableLog);
    g_echoStream = err;
    SetErrorBoxHandler(nullptr);
    if (options.logPath)
        SetErrorLogPath(*options.logPath);

    if (options.outputDir) {
        std::error_code ec;
        if (!std::filesystem::is_directory(PathOfText(*options.outputDir), ec)) {
            Report(err, "output folder '" + *options.outputDir + "' is not a folder" +
                            (ec ? ": " + ec.message() : std::string()));
            return kExitFailure;
        }
    }

    const std::vector<std::string>& inputs =
        options.inputs.empty() ? std::vector<std::string>{options.input} : options.inputs;
    const bool several = inputs.size() > 1;
    if (options.logPath || EnvironmentText("QVO1_ERROR_LOG").value_or("") != "") {
        const std::string clash = LogClash(options, inputs, ErrorLogPath());
        if (!clash.empty()) {
            Report(err, clash);
            return kExitFailure;
        }
    }
    RunJobs runJobs;
    // A job file that is standard output itself (the run's output sent to
    // it) takes no result line of another drawing: they all go to standard
    // error then.
    bool summariesToStderr = false;
    if (several && !options.info) {
        for (const std::string& input : inputs) {
            runJobs.drawings.insert(ResolvedFile(PathOfText(input)));
            summariesToStderr = summariesToStderr || IsStandardOutput(BatchOutputPath(input, options.outputDir));
        }
    }
    // What standard output could not take fails the run: a script must not
    // take a report it never got for success.
    bool outFailed = false;
    const auto checkOut = [&](std::FILE* stream) {
        if (stream != out || outFailed || (std::fflush(stream) == 0 && !std::ferror(stream)))
            return;
        const int error = errno != 0 ? errno : EIO;
        outFailed = true;
        Report(err, std::string("cannot write to standard output: ") + std::strerror(error));
    };
    int worst = kExitWritten;
    for (const std::string& input : inputs) {
        DrawingOutcome o;
        g_echoName = input == "-" ? "standard input" : input;
        // One log for the run: each drawing's reports after a line naming it.
        SetReportHeading(several ? "DRAWING " + input : "");
        if (options.info) {
            DescribeOne(options, input, out, err, o);
            checkOut(out);
        } else {
            const std::string output = options.batch ? BatchOutputPath(input, options.outputDir) : options.output;
            ConvertOne(options, input, output, err, several ? &runJobs : nullptr, o);
            // With the job on standard output, the summary goes to standard error.
            std::FILE* summary = o.summaryToStderr || summariesToStderr ? err : out;
            errno = 0;
            if (options.report == ReportFormat::Json)
                std::fputs((ConversionJson(o) + "\n").c_str(), summary);
            else if (o.status == kExitWritten)
                std::fputs(ResultLine(o, options.batch).c_str(), summary);
            std::fflush(summary);
            checkOut(summary);
        }
        worst = std::max(worst, o.status);
    }
    SetReportHeading("");
    return outFailed ? std::max(worst, static_cast<int>(kExitFailure)) : worst;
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
