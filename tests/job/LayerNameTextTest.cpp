// Layer names as text for the layer filter: the code page of drawings up to
// R2004, UTF-8 from R2007 on, \U+XXXX in both; and the filter on drawings
// ezdxf wrote (tests/fixtures/job/layers/make_fixtures.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "job/ImageBlock.h"
#include "job/LayerNameText.h"
#include "job/Qvo1Doc.h"
#include "job/dxfin.h"
#include "tests/support/LoggedImportTest.h"

namespace {

struct TextCase {
    const char* version;
    const char* codePage;
    std::string raw;
    std::string text;
};

const TextCase kTexts[] = {
    // Up to R2004 the code page's bytes.
    {"AC1015", "ANSI_1252", "Ma\337e", "Ma\xc3\237e"},                      // Maße
    {"AC1009", "ANSI_1252", "M\xc4RKE \x80", "M\xc3\x84RKE \xe2\x82\xac"},  // MÄRKE €
    {"AC1018", "ansi_1252", "\xdf", "\xc3\x9f"},
    {"AC1015", "ANSI_1251", "\xcc\xe5\xf2\xea\xe8", "\xd0\x9c\xd0\xb5\xd1\x82\xd0\xba\xd0\xb8"},  // Метки
    {"AC1015", "ANSI_1250", "\xa3\xf3\x64\x9f", "\xc5\x81\xc3\263d\xc5\xba"},                     // Łódź
    {"AC1015", "ANSI_1253", "\xd9\xf9", "\xce\xa9\xcf\x89"},                                      // Ωω
    {"AC1015", "ANSI_874", "\xa1", "\xe0\xb8\x81"},                                               // ก
    {"AC1015", "ANSI_1258", "\xd5", "\xc6\xa0"},                                                  // Ơ
    // A byte the code page has no character for, or a code page we do not
    // know, stays as it is.
    {"AC1015", "ANSI_1252", "a\x81z", "a\x81z"},
    {"AC1015", "DOS850", "Ma\341e", "Ma\341e"},
    {"AC1015", "ANSI_932", "\x91\x77", "\x91\x77"},
    {"AC1015", "", "Ma\337e", "Ma\337e"},
    // From R2007 on UTF-8, kept as it is, invalid bytes too.
    {"AC1021", "ANSI_1252", "Ma\xc3\237e", "Ma\xc3\237e"},
    {"AC1032", "ANSI_1252", "Ma\337e", "Ma\337e"},
    // \U+XXXX in every version and code page, either case of hex digits.
    {"AC1015", "ANSI_1252", "\\U+5c42", "\xe5\xb1\x82"},  // 层
    {"AC1032", "ANSI_1252", "x\\U+5C42y", "x\xe5\xb1\x82y"},
    {"AC1015", "DOS850", "\\U+041c\\U+0435", "\xd0\x9c\xd0\xb5"},
    {"AC1015", "ANSI_1252", "\\U+00DF\xdf", "\xc3\x9f\xc3\x9f"},
    {"AC1032", "", "\\U+d83d\\U+de00", "\xf0\x9f\x98\x80"},  // a surrogate pair
    // Not an escape: too short, no hex, a control character, a lone surrogate.
    {"AC1015", "ANSI_1252", "\\U+5c4", "\\U+5c4"},
    {"AC1015", "ANSI_1252", "\\U+5c4g", "\\U+5c4g"},
    {"AC1015", "ANSI_1252", "\\u+5c42", "\\u+5c42"},
    {"AC1015", "ANSI_1252", "\\U+0000", "\\U+0000"},
    {"AC1015", "ANSI_1252", "\\U+d83dx", "\\U+d83dx"},
    {"AC1015", "ANSI_1252", "", ""},
};

TEST(LayerNameText, Table)
{
    for (const TextCase& c : kTexts) {
        const LayerNameText decode(c.version, c.codePage);
        EXPECT_EQ(decode.Text(c.raw), c.text) << c.version << " " << c.codePage << " \"" << c.raw << "\"";
    }
}

TEST(LayerNameText, WhichDrawingsAreDecoded)
{
    EXPECT_TRUE(LayerNameText("AC1009", "ANSI_1252").DecodesCodePage());
    EXPECT_TRUE(LayerNameText("AC1018", "ANSI_1257").DecodesCodePage());
    EXPECT_TRUE(LayerNameText("", "ANSI_1252").DecodesCodePage());  // no version: an old drawing
    EXPECT_FALSE(LayerNameText("AC1021", "ANSI_1252").DecodesCodePage());
    EXPECT_FALSE(LayerNameText("AC1015", "ANSI_936").DecodesCodePage());
    EXPECT_FALSE(LayerNameText("AC1015", "ANSI_").DecodesCodePage());
    EXPECT_FALSE(LayerNameText("AC1015", "ANSI_1252x").DecodesCodePage());
}

using LayerFilter = LoggedImportTest;

// The marks' x, rounded to whole units, in ascending order.
std::vector<int> MarkXs(CQvo1Doc& doc)
{
    std::vector<int> xs;
    for (doc.layout.Rewind(); ImageBlock* b = doc.layout.GetCurrent(); doc.layout.MoveNext())
        xs.push_back(static_cast<int>(b->center.x + (b->center.x < 0 ? -0.5 : 0.5)));
    std::sort(xs.begin(), xs.end());
    return xs;
}

TEST_F(LayerFilter, FindsTheMarksOfNamesInOtherScripts)
{
    // One mark per layer, at x: Maße 0, 层 10, MÄRKE 20, Метки 30, Other 40,
    // Masse 50, and a block of a layer-"0" mark inserted on Block at 60.
    const struct {
        const char* pattern;
        std::vector<int> xs;
    } cases[] = {
        {"Ma\xc3\237e", {0}},  // Maße
        {"MA\xc3\237E", {0}},
        {"Ma?e", {0}},
        {"masse", {50}},
        {"\xe5\xb1\x82", {10}},                              // 层
        {"?", {10}},                                         // 层 (layer 0 has no marks)
        {"m\xc3\xa4rke", {20}},                              // märke
        {"*[\xc3\xa0-\xc3\xb6]*", {20}},                     // [à-ö]: Ä, not ß
        {"\xd0\x9c\xd0\x95\xd0\xa2\xd0\x9a\xd0\x98", {30}},  // МЕТКИ
        {"m*", {0, 20, 50}},
        {"[!a-z]*", {10, 30}},
        {"block", {60}},
        {"*", {0, 10, 20, 30, 40, 50, 60}},
    };
    // The ANSI_1251 drawing has no Maße and no MÄRKE.
    for (const char* file :
         {"layers_R12.dxf", "layers_R2000.dxf", "layers_R2004.dxf", "layers_R2018.dxf", "layers_R2000_ansi_1251.dxf"}) {
        const bool cyrillic = std::string(file).find("1251") != std::string::npos;
        for (const auto& c : cases) {
            NewRun();
            std::vector<int> want;
            for (int x : c.xs) {
                if (!cyrillic || (x != 0 && x != 20))
                    want.push_back(x);
            }
            ImportOptions options;
            options.layerPatterns = {c.pattern};
            CQvo1Doc doc;
            const ImportResult r = ImportDrawingFile(std::string(QVO1_JOB_FIXTURES) + "/layers/" + file, doc, options);
            EXPECT_EQ(r.reader, "full") << file;
            EXPECT_TRUE(r.complete) << file;
            EXPECT_EQ(MarkXs(doc), want) << file << " pattern \"" << c.pattern << "\"";
        }
    }
}

}  // namespace
