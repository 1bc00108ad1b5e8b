/*
 * Runs the node parameter dialog, and the plate editor it opens, through a scripted host and
 * checks what ends up in their members. The parameter dialog owns a plate, which the editor
 * changes for it only if the editor ends with IDOK. Scripts are queued in the order the dialogs
 * open, so the outer dialog's script comes first even though that dialog ends last. Plates are
 * compared as strings of 16 one-character codes, where '.' is an empty cell.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/NodeOptionDlg.h"
#include "dialogs/NodeParamDlg.h"
#include "framework/TestUiHost.h"
#include "job/ImageBlock.h"

namespace {

// The explicit length takes exactly 16 characters, so the cells need no terminating zero.
std::string Cells(const Plate& p)
{
    return std::string(p.cells, 16);
}

// Overwrites only as many cells as there are codes and leaves the rest: "..F" on a new plate gives
// F in the third cell and dots elsewhere. At most 16 codes may be passed.
void SetCells(Plate& p, const std::string& codes)
{
    std::memcpy(p.cells, codes.data(), codes.size());
}

// The templates themselves (ids, texts, positions, tab order) are in the
// golden dump of TemplateGoldenTest.

TEST(NodeParamDlg, ShowsTheDefaultsOfANewBlock)
{
    TestUiHost host;
    ImageBlock block;
    block.SetCenter(Point(-1.5, 12));
    CNodeParamDlg dlg;
    dlg.LoadFrom(block, Point(0.0, 0.0));
    std::vector<std::string> shown;
    host.QueueDialog([&](TestDialog& d) {
        EXPECT_EQ(d.Caption(), "Edit Node Parameters");
        for (int id : {1017, 1018, 1015, 1016, 1008, 1009, 1010, 1011, 1012, 1013, 1014})
            shown.push_back(d.Text(id));
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"-1.5", "12", "1", "1", "0", "0", "0.25", "0.25", "1", "1", "0"}));
    // OK has read the fields back by now, so this 0.25 has been through text and returned
    // unchanged.
    EXPECT_EQ(dlg.m_size_x, 0.25);
    EXPECT_EQ(Cells(dlg.m_plate), std::string(16, '.'));
}

TEST(NodeParamDlg, NewDialogHasItsOwnEmptyPlate)
{
    CNodeParamDlg dlg;
    EXPECT_EQ(dlg.m_plate.size3, 16);
    EXPECT_EQ(Cells(dlg.m_plate), std::string(16, '.'));
}

// Read back in the order position, times, sizes, steps, counts, sequence:
// the first bad field in that order is the one reported and focused.
TEST(NodeParamDlg, FirstBadFieldInReadingOrderIsReported)
{
    // The order of typing must not matter. In the first row the step is spoiled before the size,
    // yet sizes are read before steps, so IDC_SIZE_Y gets the message and the focus.
    const struct {
        int bad1, bad2;
        int focus;
        const char* message;
    } cases[] = {
        {IDC_STEP_X, IDC_SIZE_Y, IDC_SIZE_Y, "Please enter a number."},
        {IDC_SEQUENCE, IDC_STEP_Y, IDC_STEP_Y, "Please enter a number."},
        {IDC_STEP_NUMBER_X, IDC_SEQUENCE, IDC_STEP_NUMBER_X, "Please enter an integer."},
        {IDC_POSITION_Y, IDC_VACUUM_TIME, IDC_POSITION_Y, "Please enter a number."},
        {IDC_EXPOSURE_TIME, IDC_SIZE_X, IDC_EXPOSURE_TIME, "Please enter an integer."},
    };
    for (const auto& c : cases) {
        TestUiHost host;
        CNodeParamDlg dlg;
        host.QueueDialog([&](TestDialog& d) {
            // Neither text reads as a number or as an integer, so both fields are bad whatever
            // their type.
            d.Type(c.bad1, "1.2.3");
            d.Type(c.bad2, "?");
            d.Click(IDOK);
            EXPECT_FALSE(d.Ended());
            EXPECT_EQ(d.Messages(), std::vector<std::string>{c.message}) << c.bad1 << " " << c.bad2;
            EXPECT_EQ(d.Focus(), c.focus) << c.bad1 << " " << c.bad2;
            // The bad texts are still there, so OK would be refused again; Cancel is the way out.
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST(NodeParamDlg, EditImageStepsKeepsThePlateOnCancel)
{
    for (int plateResult : {IDOK, IDCANCEL}) {
        TestUiHost host;
        CNodeParamDlg dlg;
        SetCells(dlg.m_plate, "..F");
        host.QueueDialog([](TestDialog& d) {
            // Typed before the editor opens, to show that opening it and coming back does not
            // reset text that has not been stored yet.
            d.Type(IDC_SIZE_X, "5");
            d.Click(IDC_EDIT_IMAGE_STEPS);
            EXPECT_EQ(d.Text(IDC_SIZE_X), "5");
            d.Click(IDOK);
        });
        host.QueueDialog([&](TestDialog& d) {
            EXPECT_EQ(d.Caption(), "Edit Node params");
            // The editor opens on colour 1, so this puts F in the first cell. With OK the plate
            // becomes "F.F", with Cancel it stays "..F".
            d.Click(IDC_FILM);
            d.Click(plateResult);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_size_x, 5.0);
        EXPECT_EQ(Cells(dlg.m_plate), plateResult == IDOK ? "F.F............." : "..F.............");
        // Runs are listed as dialogs end, not as they open, so the nested editor is entry 0.
        ASSERT_EQ(host.Runs().size(), 2u);
        EXPECT_EQ(host.Runs()[0].templateId, 136) << "the plate editor ends first";
    }
}

struct PlateCase {
    const char* name;
    std::string start;        // the plate's first cells before opening
    std::vector<int> clicks;  // check boxes and colour buttons, in order
    std::string cells;        // the first eight cells afterwards
    const char* boxes;        // Mask, Film, Skip, Pause: "1" checked, "0" clear
};

// A cell holds a single code, and the boxes are a view of the selected colour's cell. F shows as
// Film and Mask together, so clearing Mask after Film empties the cell, and choosing Pause
// overwrites an S. IDC_COLOR_1 + 2 selects colour 3, the cell at index 2, and moving to another
// colour leaves that cell's code in place.
TEST(NodeOptionDlg, CheckBoxesAndColours)
{
    const PlateCase cases[] = {
        {"opens on colour 1 with its code", "S.......", {}, "S.......", "0010"},
        {"Film on colour 1 shows Mask too", "........", {IDC_FILM}, "F.......", "1100"},
        {"clearing Mask after Film clears the cell", "........", {IDC_FILM, IDC_MASK}, "........", "0000"},
        {"Skip on colour 3, then colour 4",
         "........",
         {IDC_COLOR_1 + 2, IDC_SKIP, IDC_COLOR_1 + 3},
         "..S.....",
         "0000"},
        {"back on colour 3",
         "........",
         {IDC_COLOR_1 + 2, IDC_SKIP, IDC_COLOR_1 + 3, IDC_COLOR_1 + 2},
         "..S.....",
         "0010"},
        {"Pause replaces Skip", "........", {IDC_SKIP, IDC_PAUSE}, "P.......", "0001"},
        {"unchecking the code clears it", "M.......", {IDC_MASK}, "........", "0000"},
        {"Mask on colour 8", "........", {IDC_COLOR_8, IDC_MASK}, ".......M", "1000"},
        {"Film over Mask", "M.......", {IDC_FILM}, "F.......", "1100"},
    };
    for (const PlateCase& c : cases) {
        TestUiHost host;
        CNodeOptionDlg dlg;
        SetCells(dlg.m_plate, c.start);
        std::string boxes;
        host.QueueDialog([&](TestDialog& d) {
            EXPECT_TRUE(d.Checked(IDC_COLOR_1)) << c.name;
            for (int id : c.clicks)
                d.Click(id);
            // Read before OK, while the controls still show the colour clicked last.
            for (int id : {IDC_MASK, IDC_FILM, IDC_SKIP, IDC_PAUSE})
                boxes += d.Checked(id) ? '1' : '0';
            int checkedColours = 0;
            for (int id = IDC_COLOR_1; id <= IDC_COLOR_8; ++id)
                checkedColours += d.Checked(id);
            EXPECT_EQ(checkedColours, 1) << c.name;
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(Cells(dlg.m_plate).substr(0, 8), c.cells) << c.name;
        // The starts fill eight cells only, so the upper eight must still hold the dots of a new
        // plate.
        EXPECT_EQ(Cells(dlg.m_plate).substr(8), "........") << c.name;
        EXPECT_EQ(boxes, c.boxes) << c.name;
    }
}

// One dialog object is opened twice, so the first run's selection could carry over. Colour 6 holds
// the P and shows Pause; the second opening must be back on the empty colour 1, with index3 at 0
// even after Cancel.
TEST(NodeOptionDlg, EveryOpeningStartsOnColourOne)
{
    TestUiHost host;
    CNodeOptionDlg dlg;
    SetCells(dlg.m_plate, ".....P..");
    host.QueueDialog([](TestDialog& d) {
        d.Click(IDC_COLOR_1 + 5);
        EXPECT_TRUE(d.Checked(IDC_PAUSE));
        d.Click(IDOK);
    });
    host.QueueDialog([](TestDialog& d) {
        EXPECT_TRUE(d.Checked(IDC_COLOR_1));
        EXPECT_FALSE(d.Checked(IDC_COLOR_1 + 5));
        EXPECT_FALSE(d.Checked(IDC_PAUSE));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_plate.index3, 0);
}

}  // namespace
