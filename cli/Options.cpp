/*
 * Turns the command line into a ConverterOptions and builds the help text, both driven by the
 * table kOptions. ParseCommandLine gives the table to getopt_long and passes each value to the
 * handler in the option's entry, which stores it or refuses it. Once the options are read, the
 * remaining names are sorted into INPUT and OUTPUT or into a list of drawings, and combinations
 * that contradict each other are refused. BatchOutputPath later gives the job path of each drawing
 * in a run that has no OUTPUT of its own.
 */
#include "cli/Options.h"

#include "display/Preview.h"
#include "platform/Files.h"

#include <getopt.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

// Numbers are read without the locale: the whole text must be the number.
bool ParseDouble(std::string_view text, double& value)
{
    // from_chars takes a minus sign but no plus, so a leading one is dropped here: "+5" reads as
    // 5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that doesn't fit, so the end must be reached too:
    // "1.5mm" stops at the m and is refused. Empty text gives an error code. "inf" and "nan" are
    // numbers to from_chars, and isfinite turns them away.
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

// Works like ParseDouble, but "2.5" fails because reading stops at the point, and a number too
// large for int fails with an error code instead of wrapping round.
bool ParseInt(std::string_view text, int& value)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Empty pieces are kept, so "1,,2" gives three parts and an empty text gives one empty part; the
// callers then refuse them. The parts are views into the caller's text and are valid only as long
// as it is.
std::vector<std::string_view> SplitCommas(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t comma = text.find(',');
        // For the last piece comma is npos, and substr then takes all that is left.
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return parts;
        text.remove_prefix(comma + 1);
    }
}

// The number of parts must be exactly N. On failure the values before the bad part are already
// overwritten, so the callers read into a local array and touch the options only after success.
template <std::size_t N>
bool ParseDoubles(std::string_view text, std::array<double, N>& values)
{
    const auto parts = SplitCommas(text);
    if (parts.size() != N)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (!ParseDouble(parts[i], values[i]))
            return false;
    }
    return true;
}

template <std::size_t N>
bool ParseInts(std::string_view text, std::array<int, N>& values)
{
    const auto parts = SplitCommas(text);
    if (parts.size() != N)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (!ParseInt(parts[i], values[i]))
            return false;
    }
    return true;
}

// Each handler stores the value and gives false when it is not of the form
// the option's value name shows.
using Apply = bool (*)(ConverterOptions&, std::string_view);

bool ApplyTable(ConverterOptions& o, std::string_view v)
{
    std::array<double, 4> t{};
    if (!ParseDoubles(v, t))
        return false;
    o.table_min_x = t[0];
    o.table_max_x = t[1];
    o.table_min_y = t[2];
    o.table_max_y = t[3];
    return true;
}

bool ApplyOffset(ConverterOptions& o, std::string_view v)
{
    std::array<double, 2> p{};
    if (!ParseDoubles(v, p))
        return false;
    // Once set, even to 0,0, the offset makes ReadOne skip the centring on the table.
    o.offset = Point(p[0], p[1]);
    return true;
}

bool ApplyLog(ConverterOptions& o, std::string_view v)
{
    if (v.empty())
        return false;
    o.logPath = std::string(v);
    return true;
}

bool ApplyVacTime(ConverterOptions& o, std::string_view v)
{
    int n = 0;
    if (!ParseInt(v, n))
        return false;
    // Storing a number, even one equal to the default, is what makes ApplyOverrides write it to
    // every block. Left empty, the blocks keep what the import gave them. The other block options
    // work the same way.
    o.block.vac_time = n;
    return true;
}

bool ApplyExpTime(ConverterOptions& o, std::string_view v)
{
    int n = 0;
    if (!ParseInt(v, n))
        return false;
    o.block.exp_time = n;
    return true;
}

bool ApplyStep(ConverterOptions& o, std::string_view v)
{
    std::array<double, 2> p{};
    if (!ParseDoubles(v, p))
        return false;
    o.block.step = Point(p[0], p[1]);
    return true;
}

bool ApplySize(ConverterOptions& o, std::string_view v)
{
    std::array<double, 2> p{};
    if (!ParseDoubles(v, p))
        return false;
    o.block.size = Point(p[0], p[1]);
    return true;
}

bool ApplySteps(ConverterOptions& o, std::string_view v)
{
    std::array<int, 2> n{};
    if (!ParseInts(v, n))
        return false;
    o.block.steps = n;
    return true;
}

bool ApplySequence(ConverterOptions& o, std::string_view v)
{
    // The letters must be upper case. X is stored as 0 and Y as 2, the numbers ApplyOverrides
    // copies into the block unchanged.
    if (v == "X")
        o.block.sequence = 0;
    else if (v == "Y")
        o.block.sequence = 2;
    else
        return false;
    return true;
}

// Codes accumulate over repeated --control options; the whole value is
// checked before any code is taken.
bool ApplyControl(ConverterOptions& o, std::string_view v)
{
    // Starts from the codes of earlier --control options and works on a copy, so a bad item late
    // in the list leaves the options as they were.
    std::array<char, 8> codes = o.block.control;
    for (std::string_view item : SplitCommas(v)) {
        // The split is at the first '=', so in "1=M=F" the code would be "M=F", which is refused
        // below.
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            return false;
        int colour = 0;
        if (!ParseInt(item.substr(0, eq), colour) || colour < 1 || colour > 8)
            return false;
        const std::string_view code = item.substr(eq + 1);
        if (code != "M" && code != "F" && code != "S" && code != "P")
            return false;
        // Colours count from 1 and slots from 0: "3=F" puts F in codes[2]. A colour named twice
        // keeps its last code. Slots left at 0 are skipped by ApplyOverrides.
        codes[colour - 1] = code.front();
    }
    o.block.control = codes;
    return true;
}

bool ApplyDxfMode(ConverterOptions& o, std::string_view v)
{
    if (v == "auto")
        o.import.mode = DxfMode::Auto;
    else if (v == "basic")
        o.import.mode = DxfMode::Basic;
    else if (v == "full")
        o.import.mode = DxfMode::Full;
    else
        return false;
    return true;
}

// Patterns accumulate over repeated --layer options.
bool ApplyLayer(ConverterOptions& o, std::string_view v)
{
    const auto parts = SplitCommas(v);
    // All parts are checked before the first is added, so a value like "A,,B" adds no pattern at
    // all.
    for (std::string_view part : parts) {
        if (part.empty())
            return false;
    }
    for (std::string_view part : parts)
        o.import.layerPatterns.emplace_back(part);
    return true;
}

bool ApplyTolerance(ConverterOptions& o, std::string_view v)
{
    double d = 0.0;
    // Zero is allowed and asks for an exact match; only negative distances are refused.
    if (!ParseDouble(v, d) || d < 0.0)
        return false;
    o.import.tolerance = d;
    return true;
}

bool ApplyScale(ConverterOptions& o, std::string_view v)
{
    double f = 0.0;
    // Zero is refused as well, since it would put every coordinate of the drawing on one point.
    if (!ParseDouble(v, f) || !(f > 0.0))
        return false;
    o.import.scale = f;
    return true;
}

bool ApplyReport(ConverterOptions& o, std::string_view v)
{
    if (v == "json")
        o.report = ReportFormat::Json;
    else if (v == "text")
        o.report = ReportFormat::Text;
    else
        return false;
    return true;
}

bool ApplyOutputDir(ConverterOptions& o, std::string_view v)
{
    if (v.empty())
        return false;
    o.outputDir = std::string(v);
    return true;
}

bool ApplyInfo(ConverterOptions& o, std::string_view)
{
    o.info = true;
    return true;
}

bool ApplyKeepPartial(ConverterOptions& o, std::string_view)
{
    o.keepPartial = true;
    return true;
}

bool ApplyForce(ConverterOptions& o, std::string_view)
{
    o.force = true;
    return true;
}

bool ApplyPreview(ConverterOptions& o, std::string_view v)
{
    // The picture format follows from the file name, so a name without a known one is refused
    // here, before any drawing is read.
    if (PreviewFormatOf(std::string(v)) == PreviewFormat::None)
        return false;
    o.previewPath = std::string(v);
    return true;
}

bool ApplyPreviewSize(ConverterOptions& o, std::string_view v)
{
    return ParsePreviewSize(std::string(v), o.previewWidth, o.previewHeight);
}

bool ApplyPrecision(ConverterOptions& o, std::string_view v)
{
    int n = 0;
    if (!ParseInt(v, n) || n < 3 || n > 9)
        return false;
    o.precision = n;
    return true;
}

bool ApplyStrict(ConverterOptions& o, std::string_view)
{
    o.strict = true;
    return true;
}

// Decides what getopt_long is told and what the parse loop does: Value must have an argument, Flag
// must not, and Help and Version end the parsing at once.
enum class Kind { Value, Flag, Help, Version };

// An entry's index in kOptions is also its number for getopt_long. valueName is null unless kind
// is Value, and apply is null for Help and Version, which return before it would be called.
struct OptionEntry {
    const char* name;
    Kind kind;
    const char* valueName;  // the form of the value, shown in help and errors
    const char* help;
    Apply apply;
    char shortName = 0;
};

// The one table of options: help text, parsing and errors all come from it.
constexpr OptionEntry kOptions[] = {
    {"table", Kind::Value, "MINX,MAXX,MINY,MAXY", "machine table extents (default -20,20,0,60)", ApplyTable},
    {"offset", Kind::Value, "X,Y", "global offset to use instead of centring on the table", ApplyOffset},
    {"vac-time", Kind::Value, "N", "vacuum time of every block (default 1)", ApplyVacTime},
    {"exp-time", Kind::Value, "N", "exposure time of every block (default 1)", ApplyExpTime},
    {"step", Kind::Value, "X,Y", "step pitch of every block (default 0,0)", ApplyStep},
    {"size", Kind::Value, "X,Y", "image size of every block (default 0.25,0.25)", ApplySize},
    {"steps", Kind::Value, "NX,NY", "number of steps of every block (default 1,1)", ApplySteps},
    {"sequence", Kind::Value, "X|Y", "sequence direction of every block (default X)", ApplySequence},
    {"control", Kind::Value, "C=CODE[,C=CODE...]",
     "control code per colour C (1..8) of every block: M Mask, F Film, S Skip, P Pause", ApplyControl},
    {"dxf", Kind::Value, "auto|basic|full", "reader (default auto: basic, then full when basic stops early)",
     ApplyDxfMode},
    {"layer", Kind::Value, "PATTERN[,PATTERN...]", "only matching layers make crosshairs (shell patterns, any case)",
     ApplyLayer},
    {"tolerance", Kind::Value, "D", "arms and circle may miss by D (0: exact, the default of basic reads)",
     ApplyTolerance},
    {"scale", Kind::Value, "F", "multiply the drawing's coordinates by F (25.4: inch to mm)", ApplyScale},
    {"info", Kind::Flag, nullptr, "describe each drawing in JSON, convert nothing", ApplyInfo},
    {"keep-partial", Kind::Flag, nullptr, "write the job of a partial read (a warning, not exit 3)", ApplyKeepPartial},
    {"output-dir", Kind::Value, "DIR", "write each job as DIR/NAME.QVO", ApplyOutputDir},
    {"report", Kind::Value, "text|json", "json: one JSON object per drawing", ApplyReport},
    {"force", Kind::Flag, nullptr, "replace a write-protected OUTPUT", ApplyForce},
    {"log", Kind::Value, "PATH", "error log file (also $QVO1_ERROR_LOG)", ApplyLog},
    {"preview", Kind::Value, "FILE.svg|FILE.png",
     "also draw the layout as the view shows it (the job file is not changed by it)", ApplyPreview},
    {"preview-size", Kind::Value, "WxH", "size of the preview in pixels (default 800x600)", ApplyPreviewSize},
    {"precision", Kind::Value, "N", "significant digits of positions, pitches, sizes: 3 to 9 (default 3)",
     ApplyPrecision},
    {"strict", Kind::Flag, nullptr, "no job file when the job checks warn (exit status 5)", ApplyStrict},
    {"help", Kind::Help, nullptr, "show this help and exit", nullptr, 'h'},
    {"version", Kind::Version, nullptr, "show the version and exit", nullptr, 'V'},
};
constexpr int kOptionCount = static_cast<int>(std::size(kOptions));
// Long options are numbered from here by their index: --table is 256, --offset 257. That lies
// above any character code, so they can't be mistaken for a short letter or for the '?' and ':'
// that getopt_long returns on errors.
constexpr int kFirstOptionValue = 256;

std::string Dashed(const OptionEntry& entry)
{
    return std::string("--") + entry.name;
}

// Lowers only A to Z, so the answer does not depend on the locale: "A.DXF" and "a.dxf" both count
// as drawings.
bool EndsWithDxf(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".dxf";
}

}  // namespace

std::string UsageText()
{
    std::string text =
        "Usage: dxf2qvo [options] INPUT.dxf [OUTPUT.QVO]\n"
        "       dxf2qvo [options] A.dxf B.dxf ... [--output-dir DIR]\n"
        "       dxf2qvo --info DRAWING...\n"
        "Turns the crosshairs of a DXF layout drawing into a QVO job file.\n"
        "OUTPUT defaults to INPUT with the extension .QVO; INPUT - reads standard\n"
        "input and then needs OUTPUT; OUTPUT - writes the job to standard output.\n"
        "Several drawings (a second name ending in .dxf, or --output-dir) are each\n"
        "written to DIR/NAME.QVO, or beside the drawing.\n"
        "\n"
        "Options (a value goes after '=' or as the next argument):\n";
    for (const OptionEntry& entry : kOptions) {
        std::string left =
            entry.shortName != 0 ? std::string("  -") + entry.shortName + ", " + Dashed(entry) : "  " + Dashed(entry);
        if (entry.valueName != nullptr)
            left += std::string(" ") + entry.valueName;
        text += left;
        // The help starts in column 28. "  --offset X,Y" has 14 characters and gets 14 spaces; "
        // --table MINX,MAXX,MINY,MAXY" has 29, so its help goes on the next line.
        text += left.size() < 28 ? std::string(28 - left.size(), ' ') : "\n" + std::string(28, ' ');
        text += entry.help;
        text += '\n';
    }
    // These numbers are typed by hand and must agree with the exit statuses in cli/Convert.h.
    text +=
        "\n"
        "Exit status: 0 job file written, 1 fewer than two crosshairs, 2 bad usage,\n"
        "unreadable INPUT or unwritable OUTPUT, 3 reading stopped before the end of\n"
        "ENTITIES (no job written), 4 not a DXF drawing, 5 job checks failed under\n"
        "--strict (no job written), 130/143 interrupted; with several drawings the\n"
        "highest of them.\n";
    return text;
}

std::string VersionText()
{
    return std::string("dxf2qvo (qvo1) ") + QVO1_VERSION + "\n";
}

// Handlers store values as the options are met, so after ParseResult::Error the options may be
// half filled and only error is meant to be used. Each error return sets error first.
ParseResult ParseCommandLine(int argc, char* const* argv, ConverterOptions& options, std::string& error)
{
    std::vector<option> longOptions;
    for (int i = 0; i < kOptionCount; ++i) {
        // With a null flag pointer getopt_long returns the last member, the option's number,
        // instead of storing it.
        longOptions.push_back({kOptions[i].name, kOptions[i].kind == Kind::Value ? required_argument : no_argument,
                               nullptr, kFirstOptionValue + i});
    }
    // The leading colon makes getopt_long answer ':' for a missing value, so it can be told apart
    // from an unknown option, which gives '?'.
    std::string shortOptions = ":";
    for (const OptionEntry& entry : kOptions) {
        if (entry.shortName != 0)
            shortOptions += entry.shortName;
    }
    // getopt_long takes no count and finds the end of the list by this all-zero entry.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt keeps its state in globals: start afresh on every call, print
    // nothing itself (the messages below name the option).
    optind = 0;
    opterr = 0;
    for (;;) {
        int c = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
        if (c == -1)
            break;
        // A short letter is turned into the number of its long option, so -h and --help share the
        // code below.
        for (int i = 0; i < kOptionCount; ++i) {
            if (kOptions[i].shortName != 0 && c == kOptions[i].shortName)
                c = kFirstOptionValue + i;
        }
        // MinGW's getopt_long also answers ':' for a value given to a flag
        // (--help=yes), where glibc answers '?': the option's kind decides.
        const bool known = optopt >= kFirstOptionValue && optopt < kFirstOptionValue + kOptionCount;
        if (c == ':' && known && kOptions[optopt - kFirstOptionValue].kind == Kind::Value) {
            error = "option " + Dashed(kOptions[optopt - kFirstOptionValue]) + " needs a value " +
                    kOptions[optopt - kFirstOptionValue].valueName;
            return ParseResult::Error;
        }
        // What is left here is an error answer. If optopt names a table entry, a flag was given a
        // value, as in --info=yes.
        if (c < kFirstOptionValue || c >= kFirstOptionValue + kOptionCount) {
            if (known) {
                error = "option " + Dashed(kOptions[optopt - kFirstOptionValue]) + " takes no value";
                return ParseResult::Error;
            }
            // For an unknown short option optopt holds the letter. For an unknown long one it is
            // 0, and the text is taken from the argument getopt_long has just passed.
            const std::string given = optopt != 0 && optopt < kFirstOptionValue
                                          ? std::string("-") + static_cast<char>(optopt)
                                          : std::string(argv[optind - 1]);
            error = "unknown option '" + given + "'";
            return ParseResult::Error;
        }
        const OptionEntry& entry = kOptions[c - kFirstOptionValue];
        // Returns at once, so arguments after --help are not looked at, while a mistake before it
        // is still reported.
        if (entry.kind == Kind::Help)
            return ParseResult::Help;
        if (entry.kind == Kind::Version)
            return ParseResult::Version;
        if (entry.kind == Kind::Flag) {
            entry.apply(options, "");
            continue;
        }
        if (!entry.apply(options, optarg)) {
            error = "option " + Dashed(entry) + " needs " + entry.valueName + ", not '" + optarg + "'";
            return ParseResult::Error;
        }
    }

    // Whatever getopt_long did not take as an option or its value starts at optind.
    const int positional = argc - optind;
    if (positional < 1) {
        error = "missing INPUT";
        return ParseResult::Error;
    }
    for (int i = optind; i < argc; ++i) {
        if (argv[i][0] == '\0') {
            error = i == optind       ? "INPUT is an empty name"
                    : positional == 2 ? "OUTPUT is an empty name"
                                      : "an empty drawing name";
            return ParseResult::Error;
        }
    }
    // Checked after the loop because --dxf and --layer may come in either order.
    if (options.import.mode == DxfMode::Basic && !options.import.layerPatterns.empty()) {
        error = "option --layer needs the full reader (--dxf=auto or --dxf=full)";
        return ParseResult::Error;
    }
    options.input = argv[optind];
    options.inputs.clear();
    // --info reads every name; so does a run of several drawings. Two names
    // are INPUT and OUTPUT unless the second is a drawing too.
    const bool secondIsDrawing = positional == 2 && EndsWithDxf(argv[optind + 1]);
    // "a.dxf b.dxf" is a batch and "a.dxf b.QVO" is INPUT and OUTPUT. With --output-dir even a
    // single name is a batch, and every name counts as a drawing.
    options.batch = !options.info && (positional > 2 || options.outputDir || secondIsDrawing);
    if (options.batch && options.previewPath) {
        error = "option --preview draws one drawing, not several";
        return ParseResult::Error;
    }
    if (options.info || options.batch) {
        for (int i = optind; i < argc; ++i) {
            options.inputs.emplace_back(argv[i]);
            // A batch job takes its name from its drawing, and standard input has none. --info
            // writes no job, so it accepts "-".
            if (options.batch && options.inputs.back() == "-") {
                error = "standard input (-) is converted alone, with OUTPUT";
                return ParseResult::Error;
            }
        }
        if (options.info && options.outputDir) {
            error = "option --info writes no job file (no --output-dir)";
            return ParseResult::Error;
        }
        return ParseResult::Convert;
    }
    options.inputs.push_back(options.input);
    if (positional == 2) {
        options.output = argv[optind + 1];
    } else if (options.input == "-") {
        error = "reading standard input (-) needs OUTPUT";
        return ParseResult::Error;
    } else {
        // Only the last extension is replaced and the folder stays: "plans/a.b.dxf" gives
        // "plans/a.b.QVO", and a name without an extension gets one.
        options.output = TextOfPath(PathOfText(options.input).replace_extension(".QVO"));
    }
    return ParseResult::Convert;
}

// "plans/a.dxf" becomes "plans/a.QVO", or "out/a.QVO" with the folder "out". The log check, the
// standard output check and the conversion itself all call this, so they agree on the path.
std::string BatchOutputPath(const std::string& input, const std::optional<std::string>& outputDir)
{
    std::filesystem::path job = PathOfText(input).replace_extension(".QVO");
    // Only the file name is kept, so drawings of the same name from different folders get the same
    // path here; ConvertOne lets the first one have it and refuses the others.
    if (outputDir)
        job = PathOfText(*outputDir) / job.filename();
    return TextOfPath(job);
}
