// Inputs the fuzzers found (tests/fixtures/full/regressions): each is read
// with the reader's own block size and with a tiny one, and both reads must
// give the same drawing. Files ending in .bin are the bytes after a binary
// sentinel, as fuzz_full_binary feeds them.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/dxf/full/FullReadSupport.h"

namespace {

// Lists every entry but the two dot names, hidden files and subfolders included, so the folder
// should hold only inputs. A folder that cannot be opened gives an empty list, which the test
// treats as a failure.
std::vector<std::string> RegressionFiles()
{
    std::vector<std::string> names;
    const std::string folder = FullFixture("regressions");
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    // The order of readdir is unspecified; sorting keeps runs comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Bytes(const std::string& name)
{
    std::FILE* in = std::fopen(FullFixture("regressions/" + name).c_str(), "rb");
    std::string bytes;
    if (in == nullptr)
        return bytes;
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
        bytes.append(block, n);
    std::fclose(in);
    // The size check comes first because name.size() - 4 would wrap for shorter names.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0)
        bytes.insert(0, std::string("AutoCAD Binary DXF\r\n\x1a\0", 22));
    return bytes;
}

TEST(RegressionTest, BlockSizeNeverChangesTheDrawing)
{
    const std::vector<std::string> names = RegressionFiles();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string bytes = Bytes(name);
        ASSERT_FALSE(bytes.empty());
        const FullRead large = ReadBytes(bytes);
        // Sixteen bytes are fewer than the 22-byte sentinel, so even that is split across blocks.
        const FullRead tiny = ReadBytes(bytes, 16);
        // The inputs may be broken, so neither read has to succeed; both only have to agree.
        // Entities, blocks and vertices are compared by number, not by content.
        EXPECT_EQ(large.ok, tiny.ok);
        EXPECT_EQ(large.drawing.complete, tiny.drawing.complete);
        EXPECT_EQ(large.drawing.stopLine, tiny.drawing.stopLine);
        EXPECT_EQ(large.drawing.linesRead, tiny.drawing.linesRead);
        EXPECT_EQ(large.drawing.modelSpaceCounts, tiny.drawing.modelSpaceCounts);
        EXPECT_EQ(large.drawing.modelSpace.size(), tiny.drawing.modelSpace.size());
        EXPECT_EQ(large.drawing.blocks.size(), tiny.drawing.blocks.size());
        EXPECT_EQ(large.drawing.vertices.size(), tiny.drawing.vertices.size());
        EXPECT_EQ(ReportTexts(large.drawing), ReportTexts(tiny.drawing));
    }
}

}  // namespace
