// What the reader keeps of each kind it knows, and where entities belong:
// model space, paper space, a block.
#include <string>

#include "tests/dxf/full/FullReadSupport.h"

namespace {

using dxf_full::RawEntity;
using dxf_full::RawKind;

// Takes the pairs of the entities alone: DrawingPairs turns them into a drawing's pairs, AsciiDxf
// into bytes, and ReadBytes runs the reader over those. Tests that need a BLOCKS or TABLES section
// of their own build the whole file with Concat instead.
FullRead ReadEntities(const DxfPairs& entities)
{
    return ReadBytes(AsciiDxf(DrawingPairs(entities)));
}

// Three kinds in a row, each with fields the next one leaves out, so a value carried over from the
// entity before would show up as a wrong default.
TEST(EntityTest, ArcCircleAndTextKeepTheirPlaces)
{
    const FullRead r = ReadEntities({
        {0, "ARC"},  {8, "A"},     {10, "1"},  {20, "2"},   {30, "0"},   {40, "3"},     {100, "AcDbArc"},
        {50, "10"},  {51, "200"},  {210, "0"}, {220, "0"},  {230, "-1"}, {0, "CIRCLE"}, {10, "4"},
        {20, "5"},   {40, "6"},    {39, "2"},  {0, "TEXT"}, {10, "7"},   {20, "8"},     {30, "9"},
        {40, "2.5"}, {1, "Panel"}, {50, "30"}, {11, "1"},   {21, "1"},
    });
    // An assertion, not an expectation, because the lines below index the list; the reader's
    // reports are printed if the count is off.
    ASSERT_EQ(r.drawing.modelSpace.size(), 3u) << ReportTexts(r.drawing);
    const RawEntity& arc = r.drawing.modelSpace[0];
    EXPECT_EQ(arc.kind, RawKind::Arc);
    EXPECT_EQ(arc.a, Point(1, 2));
    EXPECT_EQ(arc.radius, 3);
    // The angles stay in degrees just as written, neither swapped nor negated, although this arc's
    // extrusion is -1. Applying the mirror is left to whoever uses the entity.
    EXPECT_EQ(arc.startAngle, 10);
    EXPECT_EQ(arc.endAngle, 200);
    EXPECT_EQ(arc.extrusionZ, -1);
    EXPECT_EQ(r.drawing.names[arc.layer], "A");
    const RawEntity& circle = r.drawing.modelSpace[1];
    EXPECT_EQ(circle.kind, RawKind::Circle);
    EXPECT_EQ(circle.a, Point(4, 5));
    EXPECT_EQ(circle.radius, 6);
    // The circle gives no 230, so it gets the default of 1 and not the -1 of the arc before it.
    // Its group 39 must not disturb this either.
    EXPECT_EQ(circle.extrusionZ, 1);
    // Without a group 8 the layer is "0", not the "A" last seen on the arc.
    EXPECT_EQ(r.drawing.names[circle.layer], "0");
    const RawEntity& text = r.drawing.modelSpace[2];
    EXPECT_EQ(text.kind, RawKind::Text);
    EXPECT_EQ(text.a, Point(7, 8));
    // The text has 30 = 9, while the arc below has 30 = 0: a height that is present but zero does
    // not set the flag.
    EXPECT_TRUE(text.zNonZero);
    EXPECT_FALSE(arc.zNonZero);
}

// A group 10 opens a new vertex, and the 20 and 42 after it belong to that vertex until the next
// 10.
TEST(EntityTest, LwPolylineVerticesBulgesAndFlags)
{
    const FullRead r = ReadEntities({
        {0, "LWPOLYLINE"}, {100, "AcDbPolyline"},
        {90, "3"},         {70, "1"},
        {43, "0"},         {10, "0"},
        {20, "0"},         {10, "10"},
        {20, "0"},         {42, "0.5"},
        {10, "10"},        {20, "10"},
        {210, "0"},        {220, "0"},
        {230, "-1"},       {0, "LWPOLYLINE"},
        {90, "2"},         {10, "1"},
        {20, "1"},         {40, "1"},
        {41, "1"},         {10, "2"},
        {20, "2"},
    });
    ASSERT_EQ(r.drawing.modelSpace.size(), 2u);
    const RawEntity& first = r.drawing.modelSpace[0];
    EXPECT_EQ(first.kind, RawKind::LwPolyline);
    EXPECT_EQ(first.polylineFlags, 1);
    EXPECT_EQ(first.extrusionZ, -1);
    ASSERT_EQ(first.vertexCount, 3u);
    // Vertices live in one array for the whole drawing, and an entity holds just its first index
    // and a count. The count is asserted first so that v[0] to v[2] are known to exist.
    const dxf_full::RawVertex* v = &r.drawing.vertices[first.firstVertex];
    EXPECT_EQ(v[0].x, 0);
    EXPECT_EQ(v[1].x, 10);
    EXPECT_EQ(v[1].y, 0);
    // The 42 stands after the second 10, so the bulge lands on v[1], and v[0] keeps 0.
    EXPECT_EQ(v[1].bulge, 0.5);
    EXPECT_EQ(v[0].bulge, 0);
    EXPECT_EQ(v[2].y, 10);
    const RawEntity& second = r.drawing.modelSpace[1];
    // No group 70 here, so the flags are 0 and not the 1 of the polyline before.
    EXPECT_EQ(second.polylineFlags, 0);
    ASSERT_EQ(second.vertexCount, 2u);
    // Runs of vertices follow one another without a gap: the first polyline took three, so the
    // second starts three further on.
    EXPECT_EQ(second.firstVertex, first.firstVertex + 3);
    // The widths 40 and 41 between the two vertices neither add a vertex nor shift the
    // coordinates.
    EXPECT_EQ(r.drawing.vertices[second.firstVertex + 1].x, 2);
}

TEST(EntityTest, PolylineGathersItsVerticesIntoOneEntity)
{
    const FullRead r = ReadEntities({
        {0, "POLYLINE"}, {8, "P"},      {66, "1"},       {10, "0"},     {20, "0"},     {30, "0"},
        {70, "1"},       {0, "VERTEX"}, {8, "P"},        {10, "1"},     {20, "2"},     {42, "1"},
        {70, "0"},       {0, "VERTEX"}, {8, "P"},        {10, "3"},     {20, "4"},     {0, "VERTEX"},
        {10, "9"},       {20, "9"},     {70, "16"},  // a frame control point: not on the curve
        {0, "SEQEND"},   {8, "P"},      {0, "POLYLINE"}, {70, "8"},     {0, "VERTEX"}, {10, "1"},
        {20, "1"},       {30, "5"},     {70, "32"},      {0, "SEQEND"}, {0, "LINE"},   {10, "1"},
    });
    ASSERT_EQ(r.drawing.modelSpace.size(), 3u) << ReportTexts(r.drawing);
    const RawEntity& p = r.drawing.modelSpace[0];
    EXPECT_EQ(p.kind, RawKind::Polyline);
    // The flags come from the POLYLINE's own 70; the 70s of its VERTEX records (0 and 16) must not
    // overwrite them.
    EXPECT_EQ(p.polylineFlags, 1);
    // Three VERTEX records, less the one whose 70 is 16, leave two. The POLYLINE's own 10, 20, 30
    // is no vertex either: the first x below is 1, not 0.
    ASSERT_EQ(p.vertexCount, 2u);
    EXPECT_EQ(r.drawing.vertices[p.firstVertex].x, 1);
    EXPECT_EQ(r.drawing.vertices[p.firstVertex].bulge, 1);
    EXPECT_EQ(r.drawing.vertices[p.firstVertex + 1].y, 4);
    const RawEntity& p3d = r.drawing.modelSpace[1];
    EXPECT_EQ(p3d.polylineFlags, 8);
    // A vertex flag of 32 does not drop the vertex, unlike the 16 above.
    EXPECT_EQ(p3d.vertexCount, 1u);
    // The POLYLINE has no 30 of its own, so the flag can come only from its vertex's 30 = 5.
    EXPECT_TRUE(p3d.zNonZero);
    EXPECT_EQ(r.drawing.modelSpace[2].kind, RawKind::Line);
    // VERTEX and SEQEND get no entry, and 2D and 3D polylines share one name, hence 2.
    const std::map<std::string, std::int64_t> counts = {{"POLYLINE", 2}, {"LINE", 1}};
    EXPECT_EQ(r.drawing.modelSpaceCounts, counts);
}

TEST(EntityTest, InsertAndMinsertFields)
{
    const FullRead r = ReadEntities({
        {0, "INSERT"}, {8, "MARKS"},  {100, "AcDbBlockReference"},
        {2, "MARK"},   {10, "5"},     {20, "6"},
        {30, "0"},     {41, "2"},     {42, "-3"},
        {43, "1"},     {50, "60"},    {0, "INSERT"},
        {2, "mark"},   {10, "1"},     {20, "1"},
        {70, "4"},     {71, "5"},     {44, "10"},
        {45, "20"},    {210, "0"},    {220, "0"},
        {230, "-1"},   {0, "INSERT"}, {2, "MARK"},
        {70, "0"},     {71, "-2"},
    });
    ASSERT_EQ(r.drawing.modelSpace.size(), 3u);
    const RawEntity& plain = r.drawing.modelSpace[0];
    EXPECT_EQ(plain.kind, RawKind::Insert);
    EXPECT_EQ(r.drawing.names[plain.name], "MARK");
    EXPECT_EQ(r.drawing.names[plain.layer], "MARKS");
    EXPECT_EQ(plain.a, Point(5, 6));
    EXPECT_EQ(plain.scaleX, 2);
    EXPECT_EQ(plain.scaleY, -3);
    EXPECT_EQ(plain.rotation, 60);
    // With no 70 or 71 an INSERT is a grid of one by one, so code that walks columns and rows
    // needs no special case for a plain insert.
    EXPECT_EQ(plain.columns, 1);
    EXPECT_EQ(plain.rows, 1);
    const RawEntity& grid = r.drawing.modelSpace[1];
    EXPECT_EQ(r.drawing.names[grid.name], "mark");  // as written; lookup is the expansion's
    EXPECT_EQ(grid.columns, 4);
    EXPECT_EQ(grid.rows, 5);
    EXPECT_EQ(grid.columnSpacing, 10);
    EXPECT_EQ(grid.rowSpacing, 20);
    EXPECT_EQ(grid.extrusionZ, -1);
    // The scale is back at its default of 1, not the 2 of the insert before.
    EXPECT_EQ(grid.scaleX, 1);
    // No columns or rows means one.
    EXPECT_EQ(r.drawing.modelSpace[2].columns, 1);
    // 71 = -2 becomes 1 just as 70 = 0 does, so a negative count never reaches the users of the
    // grid.
    EXPECT_EQ(r.drawing.modelSpace[2].rows, 1);
}

// 66 = 1 makes the INSERT take the ATTRIB records up to SEQEND with it; without it they count as
// entities.
TEST(EntityTest, AttributesAfterAnInsertAreNotEntitiesOfTheirOwn)
{
    const FullRead r = ReadEntities({
        {0, "INSERT"},
        {66, "1"},
        {2, "MARK"},
        {10, "1"},
        {20, "1"},
        {0, "ATTRIB"},
        {10, "1"},
        {20, "1"},
        {1, "17"},
        {2, "ID"},
        {0, "ATTRIB"},
        {1, "18"},
        {0, "SEQEND"},
        // Without 66 an ATTRIB stands alone, as other readers count it.
        {0, "INSERT"},
        {2, "MARK"},
        {0, "ATTRIB"},
        {1, "x"},
        {0, "LINE"},
        {10, "1"},
    });
    // Of three ATTRIB records, the two under the first INSERT are left out and the one after the
    // second INSERT is counted.
    const std::map<std::string, std::int64_t> counts = {{"INSERT", 2}, {"ATTRIB", 1}, {"LINE", 1}};
    EXPECT_EQ(r.drawing.modelSpaceCounts, counts);
    EXPECT_EQ(OfKind(r.drawing.modelSpace, RawKind::Insert).size(), 2u);
    EXPECT_TRUE(r.drawing.complete);
}

TEST(EntityTest, BlocksKeepBaseFlagsAndEntities)
{
    const DxfPairs blocks = {
        {0, "SECTION"},
        {2, "BLOCKS"},
        {0, "BLOCK"},
        {5, "20"},
        {330, "1F"},
        {100, "AcDbEntity"},
        {8, "0"},
        {100, "AcDbBlockBegin"},
        {2, "*Model_Space"},
        {70, "0"},
        {10, "0"},
        {20, "0"},
        {3, "*Model_Space"},
        {0, "ENDBLK"},
        {5, "21"},
        {0, "BLOCK"},
        {2, "*Paper_Space0"},
        {0, "LINE"},
        {10, "7"},
        {0, "ENDBLK"},
        {0, "BLOCK"},
        {2, "CROSS"},
        {70, "2"},
        {10, "1.5"},
        {20, "-2"},
        {3, "CROSS"},
        {0, "LINE"},
        {8, "0"},
        {10, "-1"},
        {11, "1"},
        {0, "CIRCLE"},
        {67, "1"},
        {40, "1"},
        {0, "INSERT"},
        {2, "OTHER"},
        {0, "DIMENSION"},
        {10, "3"},
        {0, "POLYLINE"},
        {0, "VERTEX"},
        {10, "1"},
        {0, "VERTEX"},
        {10, "2"},
        {0, "SEQEND"},
        {0, "ENDBLK"},
        {0, "BLOCK"},
        {3, "ONLY3"},
        {0, "ENDBLK"},
        {0, "ENDSEC"},
    };
    const FullRead r = ReadBytes(
        AsciiDxf(Concat({blocks, {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {0, "ENDSEC"}, {0, "EOF"}}})));
    ASSERT_EQ(r.drawing.blocks.size(), 4u) << ReportTexts(r.drawing);
    const auto& names = r.drawing.names;
    EXPECT_EQ(names[r.drawing.blocks[0].name], "*Model_Space");
    EXPECT_FALSE(r.drawing.blocks[0].paperSpace);
    // This block has no 67, so its name alone marks it as paper space, even with the trailing 0.
    EXPECT_TRUE(r.drawing.blocks[1].paperSpace);
    const dxf_full::BlockDefinition& cross = r.drawing.blocks[2];
    EXPECT_EQ(names[cross.name], "CROSS");
    // The base is the BLOCK's own 10 and 20; the 10 = -1 of the LINE that follows must not replace
    // it.
    EXPECT_EQ(cross.base, Point(1.5, -2));
    EXPECT_EQ(cross.flags, 2);
    // The DIMENSION is counted nowhere and kept nowhere; the rest in order.
    ASSERT_EQ(cross.entities.size(), 4u);
    EXPECT_EQ(cross.entities[0].kind, RawKind::Line);
    // The LINE gives 11 but no 21, so the missing y is 0.
    EXPECT_EQ(cross.entities[0].b, Point(1, 0));
    EXPECT_EQ(cross.entities[1].kind, RawKind::Circle);
    // Inside a block an entity with 67 = 1 is kept and merely marked, whereas in the ENTITIES
    // section it would be counted as paper space and dropped.
    EXPECT_TRUE(cross.entities[1].paperSpace);
    EXPECT_EQ(cross.entities[2].kind, RawKind::Insert);
    EXPECT_EQ(names[cross.entities[2].name], "OTHER");
    EXPECT_EQ(cross.entities[3].kind, RawKind::Polyline);
    EXPECT_EQ(cross.entities[3].vertexCount, 2u);
    // This block has no group 2, so its name is taken from group 3.
    EXPECT_EQ(names[r.drawing.blocks[3].name], "ONLY3");
    // Block contents are not model-space entities.
    const std::map<std::string, std::int64_t> counts = {{"LINE", 1}};
    EXPECT_EQ(r.drawing.modelSpaceCounts, counts);
}

TEST(EntityTest, PaperSpaceByFlagOrByOwner)
{
    // The table ties handles to spaces: 1F is model space and 1B is paper space, the latter in
    // capitals to show that case does not matter. The entities below name these handles as owners.
    const DxfPairs tables = {
        {0, "SECTION"},
        {2, "TABLES"},
        {0, "TABLE"},
        {2, "BLOCK_RECORD"},
        {5, "1"},
        {0, "BLOCK_RECORD"},
        {5, "1F"},
        {100, "AcDbSymbolTableRecord"},
        {2, "*Model_Space"},
        {0, "BLOCK_RECORD"},
        {5, "1B"},
        {2, "*PAPER_SPACE"},
        {0, "ENDTAB"},
        {0, "ENDSEC"},
    };
    const DxfPairs entities = {
        {0, "SECTION"},
        {2, "ENTITIES"},
        {0, "LINE"},
        {67, "1"},  // paper by its flag
        {0, "LINE"},
        {5, "A"},
        {330, "1B"},
        {100, "AcDbEntity"},  // paper by its owner
        {0, "CIRCLE"},
        {5, "B"},
        {330, "1F"},
        {100, "AcDbEntity"},
        {67, "1"},  // the owner wins
        {0, "ARC"},
        {5, "C"},
        {102, "{ACAD_REACTORS"},
        {330, "1B"},
        {102, "}"},
        {330, "77"},
        {0, "TEXT"},
        {100, "AcDbEntity"},
        {330, "1B"},  // after the marker: not the owner
        {0, "POLYLINE"},
        {67, "1"},
        {0, "VERTEX"},
        {10, "1"},
        {0, "SEQEND"},
        {0, "DIMENSION"},
        {67, "1"},
        {0, "ENDSEC"},
    };
    const FullRead r = ReadBytes(AsciiDxf(Concat({tables, entities, {{0, "EOF"}}})));
    // The four are the two LINEs, the POLYLINE, counted once without its VERTEX, and the
    // DIMENSION, which is counted here although blocks do not keep it.
    EXPECT_EQ(r.drawing.paperSpaceCount, 4);
    // The CIRCLE's owner 1F outweighs its 67. The ARC's 330 = 1B sits inside a 102 group and is
    // not its owner, and its real owner 77 is in no table, so it falls back to model space. The
    // TEXT's 330 comes too late to count.
    const std::map<std::string, std::int64_t> counts = {{"CIRCLE", 1}, {"ARC", 1}, {"TEXT", 1}};
    EXPECT_EQ(r.drawing.modelSpaceCounts, counts);
    ASSERT_EQ(r.drawing.modelSpace.size(), 3u);
    // This includes the CIRCLE, whose 67 = 1 was overruled: the stored flag follows the decision,
    // not the raw group.
    for (const RawEntity& e : r.drawing.modelSpace)
        EXPECT_FALSE(e.paperSpace);
    // The paper-space polyline left no vertices behind.
    EXPECT_TRUE(r.drawing.vertices.empty());
}

TEST(EntityTest, LayersAreInternedOnce)
{
    const FullRead r = ReadEntities({
        {0, "LINE"},
        {8, "A"},
        {0, "LINE"},
        {8, "B"},
        {0, "LINE"},
        {8, "A"},
        {0, "LINE"},
        {0, "INSERT"},
        {8, "B"},
        {2, "A"},
    });
    ASSERT_EQ(r.drawing.modelSpace.size(), 5u);
    const auto& m = r.drawing.modelSpace;
    // Layers are indexes into names, so equal names can be compared as equal numbers without
    // touching the strings.
    EXPECT_EQ(m[0].layer, m[2].layer);
    EXPECT_EQ(m[1].layer, m[4].layer);
    EXPECT_NE(m[0].layer, m[1].layer);
    // The default layer "0" goes through the same table, though no group 8 names it here.
    EXPECT_EQ(r.drawing.names[m[3].layer], "0");
    EXPECT_EQ(m[4].name, m[0].layer);  // block and layer names share the table
    // Sorted as a copy, since the entities' indexes depend on the order of the original.
    std::vector<std::string> sorted = r.drawing.names;
    std::sort(sorted.begin(), sorted.end());
    // Equal strings are neighbours once sorted, so finding no equal pair proves that no name was
    // stored twice.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

}  // namespace
