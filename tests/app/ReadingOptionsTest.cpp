// File, Reading Options: the dialog's boxes and their checks, the choices
// kept with the settings across a restart, and what the next Open DXF reads
// with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "app/ReadingOptions.h"
#include "app/ResourceIds.h"
#include "dialogs/ReadingOptionsDlg.h"
#include "framework/CWinApp.h"
#include "job/ImageBlock.h"

namespace {

// The company part of the profile key. The settings tests pass it together with "qvo1", and the
// restart test reads the application's own entry with the same pair, so it has to match the key
// the application writes under or that read finds nothing.
const char* const kCompany = "Local AppWizard-Generated Applications";
// QVO1_FIXTURES must expand to a string literal, since it is joined to the path by literal
// concatenation at compile time.
const std::string kModern = QVO1_FIXTURES "/full/ezdxf_R2018.dxf";

// The state of the dialog's boxes copied out as plain values. A script fills it while the dialog
// runs, and the test compares it after DoModal has returned. The numbers stay text here, so a
// scale shown as "1.0" would not equal "1".
struct Shown {
    bool autoChecked, basicChecked, fullChecked;
    std::string layers, tolerance, scale;
    // Defaulted, so a member added to the struct takes part in the comparison without a change
    // here.
    bool operator==(const Shown&) const = default;
};

Shown ShownBy(TestDialog& d)
{
    // The initialisers follow the declaration order of Shown. Its three bools and its three
    // strings are each of one type, so two swapped entries would still compile and only show up as
    // failing comparisons.
    return {d.Checked(IDC_READER_AUTO), d.Checked(IDC_READER_BASIC), d.Checked(IDC_READER_FULL),
            d.Text(IDC_LAYERS),         d.Text(IDC_TOLERANCE),       d.Text(IDC_DRAWING_SCALE)};
}

// Compares member by member so that a failure names the option that differs. The doubles are
// compared exactly, without a margin, which the round trip through the settings relies on. An
// option added to ImportOptions goes unchecked until it gets a line here.
void ExpectSameOptions(const ImportOptions& got, const ImportOptions& want)
{
    EXPECT_EQ(got.mode, want.mode);
    EXPECT_EQ(got.layerPatterns, want.layerPatterns);
    EXPECT_EQ(got.tolerance, want.tolerance);
    EXPECT_EQ(got.scale, want.scale);
}

// Builds a full set of options in one expression for the case tables. For the tolerance,
// std::nullopt stands for an empty box and 0.0 for a typed zero; the two are different options and
// compare unequal.
ImportOptions Chosen(DxfMode mode, std::vector<std::string> layers, std::optional<double> tolerance, double scale)
{
    ImportOptions o;
    o.mode = mode;
    o.layerPatterns = std::move(layers);
    o.tolerance = tolerance;
    o.scale = scale;
    return o;
}

// The blocks' centres from left to right.
std::vector<Point> Centres(const CQvo1Doc& doc)
{
    std::vector<Point> centres;
    // Walks the document's own list through list_next; an empty layout has a null first_block and
    // gives an empty vector.
    for (const ImageBlock* b = doc.layout.first_block; b != nullptr; b = b->list_next)
        centres.push_back(b->center);
    // Sorting makes the comparisons independent of the order the blocks have in the list. Only x
    // is compared, so centres sharing an x would come out in no fixed order; the drawings checked
    // through this function have a different x for each mark.
    std::sort(centres.begin(), centres.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    return centres;
}

// Each entity of the crosshairs at `centres` on layer `layer`.
std::string OnLayer(const std::vector<Point>& centres, const std::string& layer)
{
    // The helper's entities are given a layer by inserting a group 8 pair right after the line
    // that names the entity: "0\nLINE\n" becomes "0\nLINE\n8\nFRAME\n" for the layer FRAME.
    std::string text = CrosshairEntities(centres);
    for (const char* kind : {"0\nLINE\n", "0\nCIRCLE\n"}) {
        const std::string from = kind;
        const std::string to = from + "8\n" + layer + "\n";
        // The search goes on behind the inserted text. The replacement begins with the very text
        // searched for, so starting again at the same position would find it forever.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// ---- the dialog on its own

TEST(ReadingOptionsDialog, ShowsTheOptionsItIsGiven)
{
    struct Case {
        ImportOptions options;
        Shown shown;
    };
    // The first and last rows differ in the tolerance: none at all leaves the box blank, while 0.0
    // shows as "0". The patterns are joined with a comma and no blank.
    const Case cases[] = {
        {ImportOptions{}, {true, false, false, "", "", "1"}},
        {Chosen(DxfMode::Full, {"MARKS", "X*"}, 0.001, 25.4), {false, false, true, "MARKS,X*", "0.001", "25.4"}},
        {Chosen(DxfMode::Basic, {}, 0.0, 0.1), {false, true, false, "", "0", "0.1"}},
    };
    for (const Case& c : cases) {
        // A new host for each case, so a queued script and the recorded runs belong to this case
        // alone.
        TestUiHost host;
        CReadingOptionsDlg dlg;
        dlg.options = c.options;
        Shown shown{};
        // The script is queued before DoModal, which does not return until the dialog has ended.
        // It writes to locals through references, and these outlive the modal run.
        host.QueueDialog([&](TestDialog& d) {
            shown = ShownBy(d);
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, c.shown) << c.shown.layers;
        // Showing the options and cancelling must not write the box texts back into them.
        ExpectSameOptions(dlg.options, c.options);
    }
}

TEST(ReadingOptionsDialog, OkTakesWhatWasTyped)
{
    struct Case {
        const char* name;
        int reader;
        const char *layers, *tolerance, *scale;
        ImportOptions want;
    };
    // Blanks around a pattern and around a number are dropped, so " MARKS , cross* " gives two
    // patterns and " 2 " gives 2.0. A leading plus sign and an exponent are taken as well: "+25.4"
    // is 25.4 and "1e-3" is 0.001.
    const Case cases[] = {
        {"full, two patterns with blanks", IDC_READER_FULL, " MARKS , cross* ", "0", "+25.4",
         Chosen(DxfMode::Full, {"MARKS", "cross*"}, 0.0, 25.4)},
        {"basic, defaults", IDC_READER_BASIC, "", "", "1", Chosen(DxfMode::Basic, {}, std::nullopt, 1.0)},
        {"auto, blank boxes are empty", IDC_READER_AUTO, "   ", " ", " 2 ",
         Chosen(DxfMode::Auto, {}, std::nullopt, 2.0)},
        {"minus zero is zero", IDC_READER_AUTO, "[!F]*", "-0", "1e-3", Chosen(DxfMode::Auto, {"[!F]*"}, 0.0, 0.001)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestUiHost host;
        CReadingOptionsDlg dlg;
        // The layers, tolerance and scale set here appear in no row's wanted result. A box that OK
        // failed to read would therefore leave "OLD", 5 or 3 behind, which matters most for the
        // rows where an empty box has to clear the former value.
        dlg.options = Chosen(DxfMode::Full, {"OLD"}, 5.0, 3.0);
        host.QueueDialog([&](TestDialog& d) {
            d.Click(c.reader);
            d.Type(IDC_LAYERS, c.layers);
            d.Type(IDC_TOLERANCE, c.tolerance);
            d.Type(IDC_DRAWING_SCALE, c.scale);
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        ExpectSameOptions(dlg.options, c.want);
        EXPECT_TRUE(host.Runs()[0].messages.empty());
        // A zero typed as "-0" shows as "0" the next time.
        if (dlg.options.tolerance) {
            // Only the sign bit tells the two zeros apart; the equality in ExpectSameOptions holds
            // for -0.0 and 0.0 alike.
            EXPECT_FALSE(std::signbit(*dlg.options.tolerance));
        }
    }
}

// One refused input: the texts typed into the boxes, the control that must have the focus after
// OK, and the whole text of the single message.
struct BadCase {
    const char* name;
    int reader;
    const char *layers, *tolerance, *scale;
    int focus;
    const char* message;
};

class ReadingOptionsRefusal : public ::testing::TestWithParam<BadCase> {};

// One message naming the first bad box, the focus on it, the dialog open;
// Cancel afterwards leaves the options as they were.
TEST_P(ReadingOptionsRefusal, NamesTheBoxAndKeepsTheDialogOpen)
{
    const BadCase& c = GetParam();
    TestUiHost host;
    CReadingOptionsDlg dlg;
    const ImportOptions before = Chosen(DxfMode::Full, {"KEEP"}, 0.5, 2.0);
    dlg.options = before;
    // Both start with values no row accepts, so the test fails if the script never runs.
    bool ended = true;
    int focus = 0;
    host.QueueDialog([&](TestDialog& d) {
        d.Click(c.reader);
        d.Type(IDC_LAYERS, c.layers);
        d.Type(IDC_TOLERANCE, c.tolerance);
        d.Type(IDC_DRAWING_SCALE, c.scale);
        d.Click(IDOK);
        // Read between OK and Cancel. Cancel is needed to let DoModal return, and after it the
        // dialog has ended whatever OK did.
        ended = d.Ended();
        focus = d.Focus();
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(ended);
    EXPECT_EQ(focus, c.focus);
    // Comparing the whole list also demands that there is just one message, even where several
    // boxes are bad.
    EXPECT_EQ(host.Runs()[0].messages, std::vector<std::string>{c.message});
    ExpectSameOptions(dlg.options, before);
}

// The full wording of the messages, compared as it stands; a change of a text in the dialog has to
// be made here too.
const char* const kEmptyPattern = "Layers: a pattern between two commas is empty.";
const char* const kBasicLayers = "Layers: only the full reader knows layers; choose Auto or Full, or empty the box.";
const char* const kBadTolerance = "Tolerance: please enter a number of 0 or more, or empty the box.";
const char* const kBadScale = "Scale: please enter a number greater than 0.";

// The rows "inf" and "nan" are texts that number parsing can accept, so refusing them takes a
// check of the value. A NaN is neither above nor below 0, and a test for "0 or less" alone would
// let it pass. "LayersBeforeScale" has all three boxes bad, with ",", "-1" and "0", and still
// expects only the message about the pattern. The row names become test names, so they hold only
// letters.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ReadingOptionsRefusal,
    ::testing::Values(BadCase{"TwoCommas", IDC_READER_AUTO, "A,,B", "", "1", IDC_LAYERS, kEmptyPattern},
                      BadCase{"TrailingComma", IDC_READER_FULL, "A,", "", "1", IDC_LAYERS, kEmptyPattern},
                      BadCase{"OnlyAComma", IDC_READER_FULL, " , ", "", "1", IDC_LAYERS, kEmptyPattern},
                      BadCase{"LayersWithBasic", IDC_READER_BASIC, "MARKS", "", "1", IDC_LAYERS, kBasicLayers},
                      BadCase{"NegativeTolerance", IDC_READER_AUTO, "", "-0.1", "1", IDC_TOLERANCE, kBadTolerance},
                      BadCase{"LettersTolerance", IDC_READER_AUTO, "", "1e-3mm", "1", IDC_TOLERANCE, kBadTolerance},
                      BadCase{"InfiniteTolerance", IDC_READER_AUTO, "", "inf", "1", IDC_TOLERANCE, kBadTolerance},
                      BadCase{"ZeroScale", IDC_READER_AUTO, "", "", "0", IDC_DRAWING_SCALE, kBadScale},
                      BadCase{"NegativeScale", IDC_READER_AUTO, "", "", "-25.4", IDC_DRAWING_SCALE, kBadScale},
                      BadCase{"EmptyScale", IDC_READER_AUTO, "", "", "", IDC_DRAWING_SCALE, kBadScale},
                      BadCase{"NanScale", IDC_READER_AUTO, "", "", "nan", IDC_DRAWING_SCALE, kBadScale},
                      // The first bad box in the boxes' order is the one named.
                      BadCase{"LayersBeforeScale", IDC_READER_AUTO, ",", "-1", "0", IDC_LAYERS, kEmptyPattern},
                      BadCase{"ToleranceBeforeScale", IDC_READER_AUTO, "", "x", "0", IDC_TOLERANCE, kBadTolerance}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the settings

TEST(ReadingOptionsSettings, StoredAsTextUnderTheProgramsKey)
{
    CMemoryProfileStore store;
    // A tolerance as small as 1e-9 shows that the text is not cut to a fixed number of decimals,
    // which would store zero.
    SaveReadingOptions(store, kCompany, "qvo1", Chosen(DxfMode::Full, {"MARKS", "X*"}, 1e-9, 25.4));
    // The store's map joins company, program, section and entry with slashes into one key.
    const std::string at = std::string(kCompany) + "/qvo1/Reading Options/";
    // The whole map is compared, so an entry too many fails as well as a missing one.
    EXPECT_EQ(store.values, (std::map<std::string, std::string>{{at + "Layers", "MARKS,X*"},
                                                                {at + "Reader", "full"},
                                                                {at + "Scale", "25.4"},
                                                                {at + "Tolerance", "1e-09"}}));
    ExpectSameOptions(LoadReadingOptions(store, kCompany, "qvo1"), Chosen(DxfMode::Full, {"MARKS", "X*"}, 1e-9, 25.4));
    // The defaults again: no patterns and no tolerance of its own leave no entry.
    SaveReadingOptions(store, kCompany, "qvo1", ImportOptions{});
    // This save goes over the earlier one, so the old Layers and Tolerance entries have to be
    // removed, not just left unwritten. Otherwise the next load would bring back "MARKS,X*" and
    // 1e-09 in place of the defaults.
    EXPECT_EQ(store.values, (std::map<std::string, std::string>{{at + "Reader", "auto"}, {at + "Scale", "1"}}));
    ExpectSameOptions(LoadReadingOptions(store, kCompany, "qvo1"), ImportOptions{});
}

TEST(ReadingOptionsSettings, NumbersComeBackToTheLastBit)
{
    CMemoryProfileStore store;
    // Values that have no short decimal form: 0.1 + 0.2 is 0.30000000000000004 and not 0.3, and a
    // third needs some sixteen digits. Text with fewer digits would read back as a neighbouring
    // double and fail the exact comparison.
    const ImportOptions odd = Chosen(DxfMode::Auto, {}, 0.1 + 0.2, 1.0 / 3.0);
    SaveReadingOptions(store, kCompany, "qvo1", odd);
    ExpectSameOptions(LoadReadingOptions(store, kCompany, "qvo1"), odd);
}

// A value the dialog would not take gives that option's default; the others stand.
TEST(ReadingOptionsSettings, ValuesThatDoNotReadGiveTheirDefault)
{
    struct Case {
        const char* entry;
        const char* value;
        ImportOptions want;
    };
    // Each row spoils one entry of these options. None of them is a default, so an option that
    // wrongly fell back along with the spoiled one is noticed.
    const ImportOptions stored = Chosen(DxfMode::Full, {"MARKS"}, 0.25, 2.0);
    // The reader's word is matched by its exact case, so "FULL" counts as unknown and gives Auto.
    // A single empty pattern drops the whole layer list: "A,,B" gives no patterns, not A and B.
    const Case cases[] = {
        {"Reader", "fast", Chosen(DxfMode::Auto, {"MARKS"}, 0.25, 2.0)},
        {"Reader", "FULL", Chosen(DxfMode::Auto, {"MARKS"}, 0.25, 2.0)},
        {"Layers", "A,,B", Chosen(DxfMode::Full, {}, 0.25, 2.0)},
        {"Tolerance", "-0.5", Chosen(DxfMode::Full, {"MARKS"}, std::nullopt, 2.0)},
        {"Tolerance", "small", Chosen(DxfMode::Full, {"MARKS"}, std::nullopt, 2.0)},
        {"Scale", "0", Chosen(DxfMode::Full, {"MARKS"}, 0.25, 1.0)},
        {"Scale", "-2", Chosen(DxfMode::Full, {"MARKS"}, 0.25, 1.0)},
        {"Scale", "2x", Chosen(DxfMode::Full, {"MARKS"}, 0.25, 1.0)},
        // The basic reader knows no layers: patterns with it are dropped.
        {"Reader", "basic", Chosen(DxfMode::Basic, {}, 0.25, 2.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + "=" + c.value);
        CMemoryProfileStore store;
        SaveReadingOptions(store, kCompany, "qvo1", stored);
        // Written straight into the store after a regular save, which puts a text there that the
        // dialog would have refused.
        store.Write(kCompany, "qvo1", "Reading Options", c.entry, c.value);
        ExpectSameOptions(LoadReadingOptions(store, kCompany, "qvo1"), c.want);
    }
    // Nothing stored: the defaults.
    CMemoryProfileStore empty;
    ExpectSameOptions(LoadReadingOptions(empty, kCompany, "qvo1"), ImportOptions{});
}

TEST_F(ShellTest, ReadingOptionsSurviveARestart)
{
    // Declared in the test so that it outlives the first application; it is the only thing handed
    // from one run to the next.
    CMemoryProfileStore store;
    app = std::make_unique<CQvo1App>();
    // The store has to be set before InitInstance, because the frame is expected to hold the
    // stored options as soon as that returns.
    app->SetProfileStore(&store);
    ASSERT_TRUE(app->InitInstance());
    ExpectSameOptions(Frame().ReadingOptions(), ImportOptions{});
    host.QueueDialog([](TestDialog& d) {
        d.Click(IDC_READER_FULL);
        d.Type(IDC_LAYERS, "MARKS");
        d.Type(IDC_TOLERANCE, "0.001");
        d.Type(IDC_DRAWING_SCALE, "25.4");
        d.Click(IDOK);
    });
    ASSERT_TRUE(Frame().OnCmdMsg(ID_FILE_READING_OPTIONS));
    EXPECT_EQ(Frame().MessageText(),
              "Reading options: full reader | layers: MARKS | tolerance: 0.001 | scale: 25.4. They apply to the next "
              "Open DXF.");
    // Kept at once, before the program ends.
    EXPECT_EQ(store.Read(kCompany, "qvo1", "Reading Options", "Layers"), std::optional<std::string>("MARKS"));
    // Ends the first run completely. The second application is a new object, so the options it
    // shows can only have come from the store.
    app->ExitInstance();
    app.reset();

    app = std::make_unique<CQvo1App>();
    app->SetProfileStore(&store);
    ASSERT_TRUE(app->InitInstance());
    ExpectSameOptions(Frame().ReadingOptions(), Chosen(DxfMode::Full, {"MARKS"}, 0.001, 25.4));
    Shown shown{};
    host.QueueDialog([&](TestDialog& d) {
        shown = ShownBy(d);
        d.Click(IDCANCEL);
    });
    ASSERT_TRUE(Frame().OnCmdMsg(ID_FILE_READING_OPTIONS));
    // The outer parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    EXPECT_EQ(shown, (Shown{false, false, true, "MARKS", "0.001", "25.4"}));
    // Cancel keeps them, in the frame and in the store.
    ExpectSameOptions(Frame().ReadingOptions(), Chosen(DxfMode::Full, {"MARKS"}, 0.001, 25.4));
    ExpectSameOptions(LoadReadingOptions(store, kCompany, "qvo1"), Chosen(DxfMode::Full, {"MARKS"}, 0.001, 25.4));
    // The application was given a pointer to the local store, which dies with the test body, while
    // the fixture's app member would live on into the teardown.
    app->ExitInstance();  // while the store is there
    app.reset();
}

// ---- what the next Open DXF reads with them

class ReadingOptionsOpen : public ShellTest {
protected:
    // The options chosen in the dialog, as an operator would.
    void Choose(int reader, const std::string& layers, const std::string& tolerance, const std::string& scale)
    {
        // Captured by copy, so the queued script has strings of its own. All four boxes are set
        // each time, and an empty argument clears what an earlier call chose.
        host.QueueDialog([=](TestDialog& d) {
            d.Click(reader);
            d.Type(IDC_LAYERS, layers);
            d.Type(IDC_TOLERANCE, tolerance);
            d.Type(IDC_DRAWING_SCALE, scale);
            d.Click(IDOK);
        });
        // The ASSERT macros return from this helper only; the calling test goes on after a failure
        // here.
        ASSERT_TRUE(Frame().OnCmdMsg(ID_FILE_READING_OPTIONS));
        // The dialog must have used up the script. One left over would be played into the next
        // dialog that opens.
        ASSERT_EQ(host.PendingScripts(), 0u);
    }
    std::string Status() { return Frame().StatusBar().PaneText(1); }
};

// A drawing of a current CAD program: the basic reader stops in its header
// and says so; the full reader reads it whole, as auto does.
TEST_F(ReadingOptionsOpen, TheChosenReaderReadsAModernDrawing)
{
    Start();
    Choose(IDC_READER_BASIC, "", "", "1");
    Open(kModern);
    EXPECT_EQ(Doc().layout.GetCount(), 0);
    // The word "(chosen)" goes with a reader picked in the dialog. The status after the Auto run
    // below names the full reader without it.
    EXPECT_EQ(Status(), "0 crosshairs (reading stopped at line 20) | basic reader (chosen) | ezdxf_R2018.dxf");
    // Guards the calls of back() that follow, which are undefined on an empty list.
    ASSERT_FALSE(host.MessageBoxes().empty());
    EXPECT_NE(host.MessageBoxes().back().text.find("Bad Header Section"), std::string::npos)
        << host.MessageBoxes().back().text;
    EXPECT_NE(Frame().MessageText().find("Reading stopped at drawing line 20"), std::string::npos)
        << Frame().MessageText();

    Choose(IDC_READER_FULL, "", "", "1");
    Open(kModern);
    EXPECT_EQ(Doc().layout.GetCount(), 19);
    EXPECT_EQ(Status(), "19 crosshairs | full reader (chosen) | units: mm | ezdxf_R2018.dxf");

    Choose(IDC_READER_AUTO, "", "", "1");
    Open(kModern);
    // Still 19 after opening the same drawing again: an Open replaces the layout and does not add
    // to it.
    EXPECT_EQ(Doc().layout.GetCount(), 19);
    EXPECT_EQ(Status(), "19 crosshairs | full reader | units: mm | ezdxf_R2018.dxf");
}

// The basic reader chosen for a drawing it stops in keeps what it read
// before the stop, where auto would hand the drawing to the full reader.
TEST_F(ReadingOptionsOpen, BasicStopsWhereAutoFallsBack)
{
    Start();
    // Two crosshairs, then a POLYLINE closed by SEQEND, then a third crosshair at (20, 20). A
    // reader that stops at the polyline has two marks and one that gets past it has three.
    const std::string path = temp.Write(
        "stops.dxf", DrawingText({{2, 1}, {8, 5}}, "0\nPOLYLINE\n8\n0\n0\nSEQEND\n" + CrosshairEntities({{20, 20}})));
    // Opened before any choice, so with the default options, where the reader is Auto.
    Open(path);
    EXPECT_EQ(Doc().layout.GetCount(), 3);
    Choose(IDC_READER_BASIC, "", "", "1");
    Open(path);
    EXPECT_EQ(Doc().layout.GetCount(), 2);
    // The two checks leave out the line number between them, which depends on how many lines the
    // helper writes for a crosshair.
    EXPECT_TRUE(Status().starts_with("2 crosshairs (reading stopped at line ")) << Status();
    EXPECT_TRUE(Status().ends_with(" | basic reader (chosen) | stops.dxf")) << Status();
}

TEST_F(ReadingOptionsOpen, ALayerFilterKeepsOnlyTheMarksOnItsLayers)
{
    Start();
    // Four marks on three layers: two on Marks, one on FRAME and one on MARKS-OLD.
    const std::string entities =
        OnLayer({{2, 1}, {8, 5}}, "Marks") + OnLayer({{30, 30}}, "FRAME") + OnLayer({{40, 10}}, "MARKS-OLD");
    const std::string path = temp.Write("layers.dxf", "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n");
    Open(path);
    EXPECT_EQ(Doc().layout.GetCount(), 4);

    // Patterns compare without regard to case; the basic reader knows no
    // layers, so auto reads with the full reader.
    Choose(IDC_READER_AUTO, "marks", "", "1");
    Open(path);
    // A pattern without a star has to fit the whole name: "marks" takes the layer Marks but not
    // MARKS-OLD.
    EXPECT_EQ(Centres(Doc()), (std::vector<Point>{{2, 1}, {8, 5}}));
    EXPECT_EQ(Status(), "2 crosshairs | full reader | layers: marks | layers.dxf");

    Choose(IDC_READER_FULL, "FRAME, marks-*", "", "1");
    Open(path);
    // A mark is kept if either pattern fits its layer. "marks-*" asks for the hyphen, so it takes
    // MARKS-OLD and leaves out the two on Marks.
    EXPECT_EQ(Centres(Doc()), (std::vector<Point>{{30, 30}, {40, 10}}));
}

TEST_F(ReadingOptionsOpen, ScaleMultipliesThePositions)
{
    Start();
    const std::string path = temp.Write("inch.dxf", DrawingText({{2, 1}, {8, 5}}));
    Choose(IDC_READER_AUTO, "", "", "2.5");
    Open(path);
    // The basic reader read it whole; its result stands, scaled.
    EXPECT_EQ(Centres(Doc()), (std::vector<Point>{{5, 2.5}, {20, 12.5}}));
    EXPECT_EQ(Status(), "2 crosshairs | basic reader | scale: 2.5 | inch.dxf");
    Choose(IDC_READER_FULL, "", "", "2.5");
    Open(path);
    EXPECT_EQ(Centres(Doc()), (std::vector<Point>{{5, 2.5}, {20, 12.5}}));
}

// A mark whose circle is 1e-4 off its arms' midpoint: the basic reader's
// exact rule leaves it out unless a tolerance is typed; the full reader's
// default tolerance is far below 1e-4 too.
TEST_F(ReadingOptionsOpen, ToleranceTakesInMarksThatAreNearlyExact)
{
    Start();
    std::string entities = CrosshairEntities({{2, 1}, {8, 5}});
    // Has to match the helper's output for the centre (8, 5) to the letter; the groups 10 and 20
    // hold the circle's x and y.
    const std::string circle = "0\nCIRCLE\n10\n8\n20\n5\n";
    const std::size_t at = entities.find(circle);
    // Without a match, replace would throw for a position past the end; stopping here names the
    // cause.
    ASSERT_NE(at, std::string::npos);
    // Moves only the circle, to x = 8.0001. The arms still cross at x = 8, which makes the offset
    // of 1e-4.
    entities.replace(at, circle.size(), "0\nCIRCLE\n10\n8.0001\n20\n5\n");
    const std::string path = temp.Write("near.dxf", DrawingText({}, entities));
    Open(path);
    EXPECT_EQ(Centres(Doc()), (std::vector<Point>{{2, 1}}));

    // 0.001 is ten times the offset, so the second mark now counts.
    Choose(IDC_READER_AUTO, "", "0.001", "1");
    Open(path);
    EXPECT_EQ(Doc().layout.GetCount(), 2);
    EXPECT_EQ(Status(), "2 crosshairs | basic reader | tolerance: 0.001 | near.dxf");

    // The empty tolerance clears the 0.001 chosen before, so the full reader goes back to its own
    // default.
    Choose(IDC_READER_FULL, "", "", "1");
    Open(path);
    EXPECT_EQ(Doc().layout.GetCount(), 1);
    Choose(IDC_READER_FULL, "", "0.001", "1");
    Open(path);
    EXPECT_EQ(Doc().layout.GetCount(), 2);
}

// Cancel changes nothing the next Open reads with.
TEST_F(ReadingOptionsOpen, CancelKeepsTheOptions)
{
    Start();
    Choose(IDC_READER_AUTO, "", "", "2");
    host.QueueDialog([](TestDialog& d) {
        d.Type(IDC_DRAWING_SCALE, "3");
        d.Click(IDCANCEL);
    });
    ASSERT_TRUE(Frame().OnCmdMsg(ID_FILE_READING_OPTIONS));
    Open(temp.Write("c.dxf", DrawingText({{2, 1}, {8, 5}})));
    // Scaled by the confirmed 2. Had the cancelled 3 been taken, the centres would be (6, 3) and
    // (24, 15).
    EXPECT_EQ(Centres(Doc()), (std::vector<Point>{{4, 2}, {16, 10}}));
}

}  // namespace
