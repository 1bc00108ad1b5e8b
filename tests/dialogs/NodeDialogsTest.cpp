#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/NodeOptionDlg.h"
#include "dialogs/NodeParamDlg.h"
#include "framework/TestUiHost.h"
#include "job/ImageBlock.h"

namespace {

std::string Cells(const Plate& p) { return std::string(p.cells, 16); }

void SetCells(Plate& p, const std::string& codes) { std::memcpy(p.cells, codes.data(), codes.size()); }

const ControlTemplate* Find(const DialogTemplate& t, int id) {
    for (const ControlTemplate& c : t.controls)
        if (c.id == id) return &c;
    return nullptr;
}

TEST(NodeTemplates, ParameterDialog) {
    const DialogTemplate& t = NodeParamTemplate();
    EXPECT_EQ(t.id, 133);
    EXPECT_STREQ(t.caption, "Edit Node Parameters");
    EXPECT_EQ(t.cx, 202);
    EXPECT_EQ(t.cy, 246);
    EXPECT_STREQ(t.font, "MS Sans Serif");
    EXPECT_EQ(t.pointSize, 8);
    std::vector<int> tabOrder;
    for (const ControlTemplate& c : t.controls)
        if (c.tabStop) tabOrder.push_back(c.id);
    EXPECT_EQ(tabOrder, (std::vector<int>{1, 2, 1015, 1016, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1017, 1018, 1024}));
    const struct {
        int id;
        ControlKind kind;
        const char* text;
        int x, y, cx, cy;
    } cases[] = {
        {1, ControlKind::DefPushButton, "Accept New Values", 22, 218, 75, 21},
        {2, ControlKind::PushButton, "Cancel", 117, 218, 50, 21},
        {1015, ControlKind::Edit, "", 102, 50, 57, 13},
        {1014, ControlKind::Edit, "", 102, 170, 57, 13},
        {1017, ControlKind::Edit, "", 21, 24, 40, 14},
        {1018, ControlKind::Edit, "", 66, 23, 40, 14},
        {1024, ControlKind::PushButton, "Edit Image Steps", 60, 197, 74, 14},
    };
    for (const auto& c : cases) {
        const ControlTemplate* ct = Find(t, c.id);
        ASSERT_NE(ct, nullptr) << c.id;
        EXPECT_EQ(ct->kind, c.kind) << c.id;
        EXPECT_STREQ(ct->text, c.text);
        EXPECT_EQ((std::vector<int>{ct->x, ct->y, ct->cx, ct->cy}), (std::vector<int>{c.x, c.y, c.cx, c.cy})) << c.id;
    }
    std::vector<std::string> labels;
    for (const ControlTemplate& c : t.controls)
        if (c.id == IDC_STATIC) labels.push_back(c.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"Vacuum Time", "Exposure Time", "Step Point - X", "Step Point - Y",
                                                "Size - X", "Size - Y", "Step Number - X", "Step Number - Y",
                                                "Sequence Direction", "Position X", "Y (Can not be editted)"}));
}

TEST(NodeTemplates, PlateDialog) {
    const DialogTemplate& t = NodeOptionTemplate();
    EXPECT_EQ(t.id, 136);
    EXPECT_STREQ(t.caption, "Edit Node params");
    EXPECT_EQ(t.cx, 187);
    EXPECT_EQ(t.cy, 154);
    const char* boxes[] = {"Mask", "Film", "Skip", "Pause"};
    for (int i = 0; i < 4; ++i) {
        const ControlTemplate* c = Find(t, 1025 + i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, ControlKind::AutoCheckBox);
        EXPECT_STREQ(c->text, boxes[i]);
        EXPECT_TRUE(c->tabStop);
        EXPECT_EQ(c->y, 24 + 11 * i);
    }
    for (int i = 0; i < 8; ++i) {
        const ControlTemplate* c = Find(t, 1029 + i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, ControlKind::AutoRadioButton);
        EXPECT_EQ(std::string(c->text), "color " + std::to_string(i + 1));
        EXPECT_FALSE(c->tabStop);
        EXPECT_EQ(c->groupStart, i == 0);
        EXPECT_EQ((std::vector<int>{c->x, c->y, c->cx, c->cy}), (std::vector<int>{102, 24 + 11 * i, 36, 10}));
    }
    EXPECT_STREQ(Find(t, IDOK)->text, "OK");
    EXPECT_EQ(Find(t, IDOK)->kind, ControlKind::DefPushButton);
}

TEST(NodeParamDlg, ShowsTheDefaultsOfANewBlock) {
    TestUiHost host;
    ImageBlock block;
    block.SetCenter(Point(-1.5, 12));
    CNodeParamDlg dlg;
    dlg.LoadFrom(block, Point(0.0, 0.0));
    std::vector<std::string> shown;
    host.QueueDialog([&](TestDialog& d) {
        EXPECT_EQ(d.Caption(), "Edit Node Parameters");
        for (int id : {1017, 1018, 1015, 1016, 1008, 1009, 1010, 1011, 1012, 1013, 1014}) shown.push_back(d.Text(id));
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"-1.5", "12", "1", "1", "0", "0", "0.25", "0.25", "1", "1", "0"}));
    EXPECT_EQ(dlg.m_size_x, 0.25);
    EXPECT_EQ(Cells(dlg.m_plate), std::string(16, '.'));
}

TEST(NodeParamDlg, NewDialogHasItsOwnEmptyPlate) {
    CNodeParamDlg dlg;
    EXPECT_EQ(dlg.m_plate.size3, 16);
    EXPECT_EQ(Cells(dlg.m_plate), std::string(16, '.'));
}

// Read back in the order position, times, sizes, steps, counts, sequence:
// the first bad field in that order is the one reported and focused.
TEST(NodeParamDlg, FirstBadFieldInReadingOrderIsReported) {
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
            d.Type(c.bad1, "1.2.3");
            d.Type(c.bad2, "?");
            d.Click(IDOK);
            EXPECT_FALSE(d.Ended());
            EXPECT_EQ(d.Messages(), std::vector<std::string>{c.message}) << c.bad1 << " " << c.bad2;
            EXPECT_EQ(d.Focus(), c.focus) << c.bad1 << " " << c.bad2;
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST(NodeParamDlg, EditImageStepsKeepsThePlateOnCancel) {
    for (int plateResult : {IDOK, IDCANCEL}) {
        TestUiHost host;
        CNodeParamDlg dlg;
        SetCells(dlg.m_plate, "..F");
        host.QueueDialog([](TestDialog& d) {
            d.Type(IDC_SIZE_X, "5");
            d.Click(IDC_EDIT_IMAGE_STEPS);
            EXPECT_EQ(d.Text(IDC_SIZE_X), "5");
            d.Click(IDOK);
        });
        host.QueueDialog([&](TestDialog& d) {
            EXPECT_EQ(d.Caption(), "Edit Node params");
            d.Click(IDC_FILM);
            d.Click(plateResult);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_size_x, 5.0);
        EXPECT_EQ(Cells(dlg.m_plate), plateResult == IDOK ? "F.F............." : "..F.............");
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

TEST(NodeOptionDlg, CheckBoxesAndColours) {
    const PlateCase cases[] = {
        {"opens on colour 1 with its code", "S.......", {}, "S.......", "0010"},
        {"Film on colour 1 shows Mask too", "........", {IDC_FILM}, "F.......", "1100"},
        {"clearing Mask after Film clears the cell", "........", {IDC_FILM, IDC_MASK}, "........", "0000"},
        {"Skip on colour 3, then colour 4", "........", {IDC_COLOR_1 + 2, IDC_SKIP, IDC_COLOR_1 + 3}, "..S.....",
         "0000"},
        {"back on colour 3", "........", {IDC_COLOR_1 + 2, IDC_SKIP, IDC_COLOR_1 + 3, IDC_COLOR_1 + 2}, "..S.....",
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
            for (int id : c.clicks) d.Click(id);
            for (int id : {IDC_MASK, IDC_FILM, IDC_SKIP, IDC_PAUSE}) boxes += d.Checked(id) ? '1' : '0';
            int checkedColours = 0;
            for (int id = IDC_COLOR_1; id <= IDC_COLOR_8; ++id) checkedColours += d.Checked(id);
            EXPECT_EQ(checkedColours, 1) << c.name;
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(Cells(dlg.m_plate).substr(0, 8), c.cells) << c.name;
        EXPECT_EQ(Cells(dlg.m_plate).substr(8), "........") << c.name;
        EXPECT_EQ(boxes, c.boxes) << c.name;
    }
}

TEST(NodeOptionDlg, EveryOpeningStartsOnColourOne) {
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
