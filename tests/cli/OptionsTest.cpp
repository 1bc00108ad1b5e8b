/*
 * Calls the dxf2qvo command line parser directly, without starting the program or reading a
 * drawing. A helper builds an argv from a list of strings and returns the result, the options and
 * the error text together. Tests that read several options assert a Convert result first, so a
 * failed parse shows its own message instead of a row of wrong values. Tables of cases cover
 * default output names, the forms a value may take, the exact wording of refusals, and which names
 * count as drawings or as the output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/Options.h"

namespace {

// Holds all that one parse gives back. The tests read options after a Convert result and error
// after an Error; for Help and Version they look at the result alone.
struct Parsed {
    ParseResult result;
    ConverterOptions options;
    std::string error;
};

// Owns its copy of the arguments, because argv points into those strings and they must outlive the
// parse. Each call starts from a new Parsed, so options from an earlier call can't carry over
// through it.
Parsed Parse(std::vector<std::string> args)
{
    // The program name takes argv[0], as in main. It has to go in before the pointers are taken,
    // since an insert moves the strings and would leave the pointers dangling.
    args.insert(args.begin(), "dxf2qvo");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // argv ends with a null pointer as main's does, and the count passed below leaves it out.
    argv.push_back(nullptr);
    Parsed p;
    p.result = ParseCommandLine(static_cast<int>(args.size()), argv.data(), p.options, p.error);
    return p;
}

// Pins what a bare drawing name gives: the job beside the drawing, a table of x -20 to 20 and y 0
// to 60, and no override. The check on offset asks whether one was given, which is not the same as
// an offset of 0,0. A control slot of 0 means no code for it.
TEST(Options, Defaults)
{
    const Parsed p = Parse({"drawings/panel.dxf"});
    ASSERT_EQ(p.result, ParseResult::Convert) << p.error;
    EXPECT_EQ(p.options.input, "drawings/panel.dxf");
    EXPECT_EQ(p.options.output, "drawings/panel.QVO");
    EXPECT_EQ(p.options.table_min_x, -20.0);
    EXPECT_EQ(p.options.table_max_x, 20.0);
    EXPECT_EQ(p.options.table_min_y, 0.0);
    EXPECT_EQ(p.options.table_max_y, 60.0);
    EXPECT_FALSE(p.options.offset);
    EXPECT_FALSE(p.options.logPath);
    EXPECT_FALSE(p.options.block.vac_time);
    EXPECT_FALSE(p.options.block.sequence);
    EXPECT_EQ(p.options.block.control, (std::array<char, 8>{}));
}

// Only the last extension is swapped, so panel.v2.dxf keeps its .v2, and a dot in a folder name is
// left alone. A name without an extension gets .QVO added, and an upper-case .DXF is replaced too.
TEST(Options, DefaultOutputNames)
{
    const struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"panel.dxf", "panel.QVO"},
        {"PANEL.DXF", "PANEL.QVO"},
        {"panel", "panel.QVO"},
        {"a.b/panel.v2.dxf", "a.b/panel.v2.QVO"},
        {"/abs/panel.dxf", "/abs/panel.QVO"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse({c.input}).options.output, c.output) << c.input;
}

// A value may be joined with = or stand as the next argument, and options may come before, between
// or after the names. In the second form -3.5,-0.25 starts with a dash but must be taken as the
// value of --offset, not as an unknown option.
TEST(Options, ValuesInBothFormsAndNegative)
{
    const std::vector<std::vector<std::string>> forms = {
        {"--table=-10,30,5,45", "--offset=-3.5,-0.25", "in.dxf", "out.QVO"},
        {"--table", "-10,30,5,45", "in.dxf", "--offset", "-3.5,-0.25", "out.QVO"},
        {"in.dxf", "out.QVO", "--table", "-10,30,5,45", "--offset=-3.5,-0.25"},
    };
    for (const auto& args : forms) {
        const Parsed p = Parse(args);
        ASSERT_EQ(p.result, ParseResult::Convert) << p.error;
        EXPECT_EQ(p.options.input, "in.dxf");
        EXPECT_EQ(p.options.output, "out.QVO");
        EXPECT_EQ(p.options.table_min_x, -10.0);
        EXPECT_EQ(p.options.table_max_x, 30.0);
        EXPECT_EQ(p.options.table_min_y, 5.0);
        EXPECT_EQ(p.options.table_max_y, 45.0);
        // Must stop the test when no offset is set, because the next line dereferences it.
        ASSERT_TRUE(p.options.offset);
        EXPECT_EQ(*p.options.offset, Point(-3.5, -0.25));
    }
}

TEST(Options, BlockParameters)
{
    // The two --control options add up, and the later one wins for the same number: 3=P is
    // replaced by 3=S while 1=M stays. Signs and exponents are accepted where the kind of number
    // allows them, as in -3 and 1e1.
    const Parsed p =
        Parse({"--vac-time", "-3", "--exp-time=12", "--step", "0.5,1e1", "--size=2,3", "--steps", "4,-5",
               "--sequence=Y", "--control", "1=M,3=P", "--control=8=F,3=S", "--log", "/tmp/x.log", "in.dxf"});
    ASSERT_EQ(p.result, ParseResult::Convert) << p.error;
    const BlockOverrides& b = p.options.block;
    EXPECT_EQ(b.vac_time, -3);
    EXPECT_EQ(b.exp_time, 12);
    EXPECT_EQ(b.step, Point(0.5, 10));
    EXPECT_EQ(b.size, Point(2, 3));
    EXPECT_EQ(b.steps, (std::array<int, 2>{4, -5}));
    EXPECT_EQ(b.sequence, 2);
    // Number C of an option lands in slot C - 1, so 1, 3 and 8 fill slots 0, 2 and 7.
    EXPECT_EQ(b.control, (std::array<char, 8>{'M', 0, 'S', 0, 0, 0, 0, 'F'}));
    EXPECT_EQ(p.options.logPath, "/tmp/x.log");
    // X is stored as 0 and Y as 2, not as 0 and 1.
    EXPECT_EQ(Parse({"--sequence", "X", "in.dxf"}).options.block.sequence, 0);
}

// Either option decides the result by itself: --help needs no INPUT, and --version wins although a
// drawing was named before it.
TEST(Options, HelpAndVersion)
{
    EXPECT_EQ(Parse({"--help"}).result, ParseResult::Help);
    EXPECT_EQ(Parse({"in.dxf", "--version"}).result, ParseResult::Version);
    const std::string usage = UsageText();
    EXPECT_TRUE(usage.starts_with("Usage: dxf2qvo [options] INPUT.dxf [OUTPUT.QVO]\n"));
    // Each option must appear in the usage text with its value form, so changing a form there
    // means changing it here. The list is kept by hand and doesn't name the reading and batch
    // options.
    for (const char* name :
         {"--table MINX,MAXX,MINY,MAXY", "--offset X,Y", "--vac-time N", "--exp-time N", "--step X,Y", "--size X,Y",
          "--steps NX,NY", "--sequence X|Y", "--control C=CODE", "--log PATH", "--help", "--version"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    EXPECT_EQ(VersionText(), std::string("dxf2qvo (qvo1) ") + QVO1_VERSION + "\n");
}

// The messages are compared whole, including the value echoed as it was typed. Numbers must fill
// their field completely: spaces, a trailing comma, hex, inf, nan and values too big for the type,
// such as 1e999, are refused. Letters are case-sensitive, so y, m and Full fail where Y, M and
// full pass. A bad value is an error even when the same option had a good one before, as with
// --size.
TEST(Options, Errors)
{
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "missing INPUT"},
        {{"a.dxf", "-", "c.dxf"}, "standard input (-) is converted alone, with OUTPUT"},
        {{"--preview=p.svg", "a.dxf", "b.dxf"}, "option --preview draws one drawing, not several"},
        {{"--dxf=basic", "--layer=MARKS", "a.dxf"}, "option --layer needs the full reader (--dxf=auto or --dxf=full)"},
        {{"--dxf=Full", "a.dxf"}, "option --dxf needs auto|basic|full, not 'Full'"},
        {{"--layer=A,,B", "a.dxf"}, "option --layer needs PATTERN[,PATTERN...], not 'A,,B'"},
        {{"--tolerance=-1e-9", "a.dxf"}, "option --tolerance needs D, not '-1e-9'"},
        {{"--scale=0", "a.dxf"}, "option --scale needs F, not '0'"},
        {{"--scale=-25.4", "a.dxf"}, "option --scale needs F, not '-25.4'"},
        {{"--report=xml", "a.dxf"}, "option --report needs text|json, not 'xml'"},
        {{"--info=a.dxf"}, "option --info takes no value"},
        {{"--info", "--output-dir=x", "a.dxf"}, "option --info writes no job file (no --output-dir)"},
        {{"-"}, "reading standard input (-) needs OUTPUT"},
        {{""}, "INPUT is an empty name"},
        {{"in.dxf", ""}, "OUTPUT is an empty name"},
        {{"--tabel=1,2,3,4", "in.dxf"}, "unknown option '--tabel=1,2,3,4'"},
        {{"-x", "in.dxf"}, "unknown option '-x'"},
        {{"in.dxf", "--table"}, "option --table needs a value MINX,MAXX,MINY,MAXY"},
        {{"--help=yes"}, "option --help takes no value"},
        {{"--table=1,2,3", "in.dxf"}, "option --table needs MINX,MAXX,MINY,MAXY, not '1,2,3'"},
        {{"--table=1,2,3,4,5", "in.dxf"}, "option --table needs MINX,MAXX,MINY,MAXY, not '1,2,3,4,5'"},
        {{"--table=1,2,,4", "in.dxf"}, "option --table needs MINX,MAXX,MINY,MAXY, not '1,2,,4'"},
        {{"--offset=1,2x", "in.dxf"}, "option --offset needs X,Y, not '1,2x'"},
        {{"--offset= 1,2", "in.dxf"}, "option --offset needs X,Y, not ' 1,2'"},
        {{"--offset=1,2,", "in.dxf"}, "option --offset needs X,Y, not '1,2,'"},
        {{"--offset=inf,2", "in.dxf"}, "option --offset needs X,Y, not 'inf,2'"},
        {{"--offset=nan,2", "in.dxf"}, "option --offset needs X,Y, not 'nan,2'"},
        {{"--offset=1e999,2", "in.dxf"}, "option --offset needs X,Y, not '1e999,2'"},
        {{"--offset=1\xC2\xA0,2", "in.dxf"}, "option --offset needs X,Y, not '1\xC2\xA0,2'"},
        {{"--step=1;2", "in.dxf"}, "option --step needs X,Y, not '1;2'"},
        {{"--size=1,2", "--size=0x1,2", "in.dxf"}, "option --size needs X,Y, not '0x1,2'"},
        {{"--vac-time=1.5", "in.dxf"}, "option --vac-time needs N, not '1.5'"},
        {{"--vac-time", "", "in.dxf"}, "option --vac-time needs N, not ''"},
        {{"--exp-time=99999999999", "in.dxf"}, "option --exp-time needs N, not '99999999999'"},
        {{"--steps=1", "in.dxf"}, "option --steps needs NX,NY, not '1'"},
        {{"--sequence=y", "in.dxf"}, "option --sequence needs X|Y, not 'y'"},
        {{"--control=9=M", "in.dxf"}, "option --control needs C=CODE[,C=CODE...], not '9=M'"},
        {{"--control=0=M", "in.dxf"}, "option --control needs C=CODE[,C=CODE...], not '0=M'"},
        {{"--control=1=X", "in.dxf"}, "option --control needs C=CODE[,C=CODE...], not '1=X'"},
        {{"--control=1=m", "in.dxf"}, "option --control needs C=CODE[,C=CODE...], not '1=m'"},
        {{"--control=1M", "in.dxf"}, "option --control needs C=CODE[,C=CODE...], not '1M'"},
        {{"--control=1=MF", "in.dxf"}, "option --control needs C=CODE[,C=CODE...], not '1=MF'"},
        {{"--log=", "in.dxf"}, "option --log needs PATH, not ''"},
    };
    for (const auto& c : cases) {
        // The first case has no arguments at all, so only the program name reaches the parser.
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.result, ParseResult::Error) << c.error;
        EXPECT_EQ(p.error, c.error);
    }
}

TEST(Options, ReadingAndBatchOptions)
{
    // Layer patterns add up over commas and repeated options, in the order given and with their
    // case kept: MARK* and cross from the first, then x? from the second.
    const Parsed p = Parse({"--dxf", "full", "--layer=MARK*,cross", "--layer", "x?", "--tolerance=1e-6", "--scale",
                            "25.4", "--keep-partial", "--force", "--report=json", "a.dxf"});
    ASSERT_EQ(p.result, ParseResult::Convert) << p.error;
    EXPECT_EQ(p.options.import.mode, DxfMode::Full);
    EXPECT_EQ(p.options.import.layerPatterns, (std::vector<std::string>{"MARK*", "cross", "x?"}));
    EXPECT_EQ(p.options.import.tolerance, 1e-6);
    EXPECT_EQ(p.options.import.scale, 25.4);
    EXPECT_TRUE(p.options.keepPartial);
    EXPECT_TRUE(p.options.force);
    EXPECT_EQ(p.options.report, ReportFormat::Json);
    EXPECT_FALSE(p.options.batch);
    EXPECT_EQ(Parse({"a.dxf"}).options.import.mode, DxfMode::Auto);
    EXPECT_FALSE(Parse({"a.dxf"}).options.import.tolerance);
    // Zero is a valid tolerance, whereas the error cases refuse a --scale of 0.
    EXPECT_EQ(Parse({"--tolerance", "0", "a.dxf"}).options.import.tolerance, 0.0);

    // Which names are drawings: INPUT OUTPUT, or several drawings.
    const struct {
        std::vector<std::string> args;
        bool batch;
        std::vector<std::string> inputs;
        std::string output;
    } cases[] = {
        {{"a.dxf", "a.QVO"}, false, {"a.dxf"}, "a.QVO"},
        {{"-", "-"}, false, {"-"}, "-"},
        {{"a.dxf", "b.DXF"}, true, {"a.dxf", "b.DXF"}, ""},
        {{"a.dxf", "b", "c"}, true, {"a.dxf", "b", "c"}, ""},
        {{"--output-dir", "jobs", "a.dxf"}, true, {"a.dxf"}, ""},
        {{"--info", "a.dxf", "b.QVO"}, false, {"a.dxf", "b.QVO"}, ""},
    };
    // With two names, a second one ending in .QVO is the output, while a second .DXF makes a
    // batch. Three names are a batch whatever their endings, and --output-dir makes one even of a
    // single drawing. With --info every name is a drawing, b.QVO included. A batch leaves output
    // empty, as one name can't serve several jobs.
    for (const auto& c : cases) {
        const Parsed q = Parse(c.args);
        ASSERT_EQ(q.result, ParseResult::Convert) << q.error;
        EXPECT_EQ(q.options.batch, c.batch) << c.args[0];
        EXPECT_EQ(q.options.inputs, c.inputs) << c.args[0];
        EXPECT_EQ(q.options.output, c.output) << c.args[0];
    }
    // Without a folder the job goes beside its drawing; with one, the drawing's own folder d is
    // dropped and only the file name is kept. The expected path is joined by std::filesystem so
    // that it has the platform's separator.
    EXPECT_EQ(BatchOutputPath("d/panel.dxf", std::nullopt), "d/panel.QVO");
    EXPECT_EQ(BatchOutputPath("d/panel.dxf", std::string("jobs")),
              (std::filesystem::path("jobs") / "panel.QVO").string());
    EXPECT_EQ(Parse({"-h"}).result, ParseResult::Help);
    EXPECT_EQ(Parse({"-V", "a.dxf"}).result, ParseResult::Version);
}

// The first parse breaks off at an option whose value is missing. The second, in the same process,
// must read its arguments from the start, so the parser may not keep a position or an error
// between calls.
TEST(Options, ParsingAgainStartsAfresh)
{
    EXPECT_EQ(Parse({"--table"}).result, ParseResult::Error);
    const Parsed p = Parse({"--vac-time=2", "in.dxf"});
    EXPECT_EQ(p.result, ParseResult::Convert) << p.error;
    EXPECT_EQ(p.options.block.vac_time, 2);
}

}  // namespace
