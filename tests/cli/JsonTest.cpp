// The report's strings are ASCII: UTF-8 (paths, current drawings' text) as
// the characters it encodes, any other byte as the Latin-1 character of its
// value, so that every report parses and a path reads back as it was.
#include <gtest/gtest.h>

#include <string>

#include "cli/Json.h"
#include "tests/support/JsonCheck.h"
#include "tests/support/Portable.h"
#include "tests/support/RunProgram.h"
#include "tests/support/WholeFile.h"

namespace {

TEST(Json, StringsAreAsciiWithTheirCharactersEscaped)
{
    const struct {
        const char* text;
        const char* json;
    } cases[] = {
        {"plain / path.dxf", "\"plain / path.dxf\""},
        {"q\"b\\n\n\r\t\x01\x7f", "\"q\\\"b\\\\n\\n\\r\\t\\u0001\\u007f\""},
        {"Ma\xc3\x9f"
         "e",
         "\"Ma\\u00dfe\""},                                  // UTF-8 ß
        {"\xe6\xa0\x87\xe8\xae\xb0", "\"\\u6807\\u8bb0\""},  // 标记
        {"\xf0\x9f\x98\x80", "\"\\ud83d\\ude00\""},          // U+1F600, a surrogate pair
        {"Ma\xdf"
         "e",
         "\"Ma\\u00dfe\""},                                        // cp1252 ß, no UTF-8
        {"\xe6\xa0", "\"\\u00e6\\u00a0\""},                        // a cut sequence
        {"\xc0\xaf", "\"\\u00c0\\u00af\""},                        // an overlong '/'
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},             // a surrogate in UTF-8
        {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // above U+10FFFF
        {"\xc3", "\"\\u00c3\""},                                   // a lead byte at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonString(c.text), c.json) << c.json;
}

TEST(Json, APathOfAnyCharactersReadsBackFromTheReport)
{
    SKIP_ON_WINDOWS("UTF-8 file names through the test's process start");
    TempFolder work;
    const std::string drawing = work / "job_\xc3\xbc_\xe6\xa0\x87\xe8\xae\xb0.dxf";
    WriteWhole(drawing, ReadWhole(std::string(QVO1_EXAMPLES) + "/panel.dxf"));
    const ProgramRun run = RunDxf2Qvo({"--log", work / "error.txt", "--report=json", drawing});
    ASSERT_EQ(run.status, 0) << run.err;
    JsonValue v;
    std::string where;
    ASSERT_TRUE(ParseJson(run.out.substr(0, run.out.find('\n')), v, where)) << where << " in " << run.out;
    EXPECT_EQ(v["file"].text, drawing);
    EXPECT_EQ(v["job"].text, work / "job_\xc3\xbc_\xe6\xa0\x87\xe8\xae\xb0.QVO");
    for (const char ch : run.out)
        EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << run.out;
}

}  // namespace
