// Drawings written by ezdxf in every version R12 to R2018 (ASCII, and binary
// for R12 and R2018), and drawings of other kinds: the model-space counts and the paper-space count are
// those ezdxf itself reads from them (tests/fixtures/full/counts.txt, written
// with the drawings by make_fixtures.py).
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "tests/dxf/full/FullReadSupport.h"

namespace {

using dxf_full::RawEntity;
using dxf_full::RawKind;

struct EzdxfCounts {
    std::map<std::string, std::int64_t> model;
    std::int64_t paper = -1;
};

std::map<std::string, EzdxfCounts> LoadCounts()
{
    std::map<std::string, EzdxfCounts> table;
    std::ifstream in(FullFixture("counts.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string file, space, kind;
        std::int64_t count = 0;
        fields >> file >> space;
        if (space == "model" && fields >> kind >> count)
            table[file].model[kind] = count;
        else if (space == "paper" && fields >> count)
            table[file].paper = count;
        else
            ADD_FAILURE() << "counts.txt: " << line;
    }
    return table;
}

const char* const kFixtures[] = {
    "ezdxf_R12.dxf",   "ezdxf_R12_binary.dxf", "ezdxf_R2000.dxf", "ezdxf_R2004.dxf",        "ezdxf_R2007.dxf",
    "ezdxf_R2010.dxf", "ezdxf_R2013.dxf",      "ezdxf_R2018.dxf", "ezdxf_R2018_binary.dxf",
};

TEST(EzdxfCountsTest, CountsAreEzdxfsOwn)
{
    const std::map<std::string, EzdxfCounts> counts = LoadCounts();
    // The mark drawings in every version and the drawings of other kinds.
    EXPECT_EQ(counts.size(), std::size(kFixtures) + 3);
    for (const auto& [name, expected] : counts) {
        SCOPED_TRACE(name);
        const FullRead r = ReadPath(FullFixture(name));
        ASSERT_TRUE(r.ok);
        const dxf_full::DxfDrawing& d = r.drawing;
        EXPECT_TRUE(d.complete) << ReportTexts(d);
        EXPECT_EQ(d.binary, name.find("binary") != std::string::npos);
        EXPECT_EQ(d.modelSpaceCounts, expected.model);
        EXPECT_EQ(d.paperSpaceCount, expected.paper);
        for (const dxf_full::ReadReport& report : d.reports)
            EXPECT_EQ(report.level, 0) << report.text;
    }
}

class EzdxfTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EzdxfTest, MarksBlocksAndMirroredArcAsDrawn)
{
    const std::string name = GetParam();
    const FullRead r = ReadPath(FullFixture(name));
    const dxf_full::DxfDrawing& d = r.drawing;
    EXPECT_EQ(d.acadVersion, name.find("R12") != std::string::npos ? "AC1009" : d.acadVersion);
    EXPECT_NE(d.acadVersion, "");
    // ezdxf writes the code page in every version, text and binary.
    EXPECT_EQ(d.codePage, "ANSI_1252");

    // The mirrored arc: centre (60, 50) in its own coordinates, extrusion -z.
    const auto arcs = OfKind(d.modelSpace, RawKind::Arc);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0].extrusionZ, 1);
    EXPECT_EQ(arcs[1].extrusionZ, -1);
    EXPECT_EQ(arcs[1].a, Point(60, 50));
    EXPECT_EQ(arcs[1].startAngle, 30);
    EXPECT_EQ(arcs[1].endAngle, 120);

    // The three mark lines on their coloured layer.
    const auto lines = OfKind(d.modelSpace, RawKind::Line);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(d.names[lines[0].layer], "MARKS");
    EXPECT_EQ(lines[0].a, Point(-2, 0));
    EXPECT_EQ(lines[0].b, Point(2, 0));

    // Inserts: plain, rotated, scaled with a mirror, the MINSERT, the tagged one.
    const auto inserts = OfKind(d.modelSpace, RawKind::Insert);
    ASSERT_EQ(inserts.size(), 5u);
    EXPECT_EQ(d.names[inserts[0].name], "MARK");
    EXPECT_EQ(inserts[0].a, Point(100, 100));
    EXPECT_EQ(inserts[1].rotation, 60);
    EXPECT_EQ(inserts[2].scaleX, 2);
    EXPECT_EQ(inserts[2].scaleY, -2);
    // ezdxf's grid((3, 4), (25, 30)) is 3 rows 25 apart, 4 columns 30 apart.
    EXPECT_EQ(inserts[3].columns, 4);
    EXPECT_EQ(inserts[3].rows, 3);
    EXPECT_EQ(inserts[3].columnSpacing, 30);
    EXPECT_EQ(inserts[3].rowSpacing, 25);
    EXPECT_EQ(d.names[inserts[4].name], "TAGGED");

    // The MARK block: base point and its lines on layer "0".
    const dxf_full::BlockDefinition* mark = nullptr;
    for (const dxf_full::BlockDefinition& b : d.blocks)
        if (d.names[b.name] == "MARK")
            mark = &b;
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->base, Point(0, 0));
    EXPECT_EQ(OfKind(mark->entities, RawKind::Line).size(), 2u);
    EXPECT_EQ(OfKind(mark->entities, RawKind::Circle).size(), 1u);
    EXPECT_EQ(d.names[mark->entities[0].layer], "0");

    // The closed 2D polyline and the 3D one.
    const auto polylines = OfKind(d.modelSpace, RawKind::Polyline);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0].polylineFlags & 1, 1);
    EXPECT_EQ(polylines[0].vertexCount, 3u);
    EXPECT_EQ(polylines[1].polylineFlags & 8, 8);
    EXPECT_EQ(polylines[1].vertexCount, 3u);
    EXPECT_TRUE(polylines[1].zNonZero);
    if (name.find("R12") == std::string::npos) {
        const auto lw = OfKind(d.modelSpace, RawKind::LwPolyline);
        ASSERT_EQ(lw.size(), 1u);
        EXPECT_EQ(lw[0].polylineFlags & 1, 1);
        ASSERT_EQ(lw[0].vertexCount, 3u);
        EXPECT_EQ(d.vertices[lw[0].firstVertex + 1].bulge, 0.5);
        EXPECT_EQ(d.insUnits, 4);
        EXPECT_EQ(d.measurement, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, EzdxfTest, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string n = info.param;
                             n = n.substr(6, n.size() - 10);  // "ezdxf_" ... ".dxf"
                             return n;
                         });

}  // namespace
