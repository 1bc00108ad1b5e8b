/*
 * Turns lists of code and value pairs into drawing bytes and runs the full reader over such bytes
 * or over a file. DrawingPairs wraps entities in a small drawing, AsciiDxf or BinaryDxf turns it
 * into bytes, and ReadBytes opens these as a stream; ReadPath opens a file instead, and both hand
 * over to ReadStream. That function redirects the shared error log for the length of one read, so
 * two reads must not overlap in one process. OfKind and ReportTexts then pull out what a test
 * compares.
 */
#include "tests/dxf/full/FullReadSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dxf/ErrorLog.h"
#include "dxf/full/FullReader.h"
#include "dxf/full/GroupCodes.h"
#include "tests/support/Portable.h"
#include "tests/support/WholeFile.h"

std::string AsciiDxf(const DxfPairs& pairs, const std::string& lineEnd)
{
    std::string out;
    for (const auto& [code, value] : pairs) {
        std::string c = std::to_string(code);
        // Code 0 becomes two blanks and 0, while 100 and 1234 get no padding. The size test is
        // needed because 3 - c.size() is unsigned and would wrap to a huge count for four
        // characters. Values go out as given, so a line end inside one would put all later pairs
        // out of step.
        out += std::string(c.size() < 3 ? 3 - c.size() : 0, ' ') + c + lineEnd + value + lineEnd;
    }
    return out;
}

namespace {

// The type of the argument sets how many bytes are written, so callers cast to the exact width
// first.
template <typename T>
void Put(std::string& out, T value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);  // little-endian hosts only, as the tests run
    out.append(bytes, sizeof value);
}

}  // namespace

std::string BinaryDxf(const DxfPairs& pairs, bool twoByteCodes)
{
    // The length 21 covers the 18 letters and blanks, CR, LF and 0x1A; the zero byte added next
    // completes the 22-byte sentinel.
    std::string out("AutoCAD Binary DXF\r\n\x1a", 21);
    out += '\0';
    for (const auto& [code, value] : pairs) {
        if (twoByteCodes) {
            Put(out, static_cast<std::int16_t>(code));
        } else if (code >= 0 && code < 255) {
            out += static_cast<char>(code);
        } else {
            // Code 1071, for example, becomes FF 2F 04: the escape, then the code with its low
            // byte first. Negative codes take this way too.
            out += static_cast<char>(255);
            Put(out, static_cast<std::int16_t>(code));
        }
        // The code alone decides the value's form, not the look of its text; text that is no
        // number is written as 0 for a numeric code.
        switch (dxf_full::TypeOfCode(code)) {
        case dxf_full::ValueType::Double:
            Put(out, std::strtod(value.c_str(), nullptr));
            break;
        case dxf_full::ValueType::Int16:
            Put(out, static_cast<std::int16_t>(std::strtol(value.c_str(), nullptr, 10)));
            break;
        case dxf_full::ValueType::Int32:
            Put(out, static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10)));
            break;
        case dxf_full::ValueType::Int64:
            Put(out, static_cast<std::int64_t>(std::strtoll(value.c_str(), nullptr, 10)));
            break;
        case dxf_full::ValueType::Bool:
            out += static_cast<char>(std::strtol(value.c_str(), nullptr, 10));
            break;
        case dxf_full::ValueType::Binary: {
            // The length is a single byte, so the hex text may have at most 510 digits. "0102A0FF"
            // becomes 04 01 02 A0 FF; an odd last digit is dropped from the length and the data
            // alike.
            out += static_cast<char>(value.size() / 2);
            for (std::size_t i = 0; i + 1 < value.size(); i += 2)
                out += static_cast<char>(std::strtol(value.substr(i, 2).c_str(), nullptr, 16));
            break;
        }
        case dxf_full::ValueType::String:
        case dxf_full::ValueType::Unknown:
            out += value;
            // The zero byte ends the text, so a value must not contain one itself.
            out += '\0';
            break;
        }
    }
    return out;
}

DxfPairs Concat(std::initializer_list<DxfPairs> parts)
{
    DxfPairs all;
    for (const DxfPairs& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// FormatTest relies on details here: the header values, the LINE inside the block, and EOF as the
// last pair. MARKS, the layer of its entities, is not in the layer table, so its name comes from
// the entities alone.
DxfPairs DrawingPairs(const DxfPairs& entities)
{
    return Concat({
        {{0, "SECTION"},
         {2, "HEADER"},
         {9, "$ACADVER"},
         {1, "AC1015"},
         {9, "$INSUNITS"},
         {70, "4"},
         {9, "$MEASUREMENT"},
         {70, "1"},
         {9, "$CELWEIGHT"},
         {370, "-1"},
         {0, "ENDSEC"},
         {0, "SECTION"},
         {2, "TABLES"},
         {0, "TABLE"},
         {2, "LAYER"},
         {5, "2"},
         {100, "AcDbSymbolTable"},
         {70, "1"},
         {0, "LAYER"},
         {5, "10"},
         {100, "AcDbSymbolTableRecord"},
         {2, "0"},
         {70, "0"},
         {62, "7"},
         {6, "CONTINUOUS"},
         {0, "ENDTAB"},
         {0, "ENDSEC"},
         {0, "SECTION"},
         {2, "BLOCKS"},
         {0, "BLOCK"},
         {8, "0"},
         {2, "MARK"},
         {70, "0"},
         {10, "1.5"},
         {20, "2.5"},
         {30, "0"},
         {3, "MARK"},
         {0, "LINE"},
         {8, "0"},
         {10, "-1"},
         {20, "0"},
         {11, "1"},
         {21, "0"},
         {0, "ENDBLK"},
         {8, "0"},
         {0, "ENDSEC"},
         {0, "SECTION"},
         {2, "ENTITIES"}},
        entities,
        {{0, "ENDSEC"}, {0, "EOF"}},
    });
}

namespace {

// A fresh folder for one read's log; removed with it.
std::string TempFolder()
{
    return MakeTempFolder("qvo1-full-");
}

std::string ReadAll(const std::string& path)
{
    return ReadWhole(path);
}

// Reads from the stream's current position and leaves closing it to the caller.
FullRead ReadStream(std::FILE* stream, std::size_t bufferSize)
{
    FullRead r;
    const std::string folder = TempFolder();
    const std::string log = (std::filesystem::path(folder) / "error.txt").string();
    // The log is closed before its path changes, so that nothing from an earlier read carries over
    // into this one.
    CloseErrorLog();
    SetErrorLogPath(log);
    SetErrorBoxHandler(nullptr);
    r.ok = bufferSize == 0 ? dxf_full::ReadFullDxf(stream, r.drawing)
                           : dxf_full::ReadFullDxf(stream, r.drawing, bufferSize);
    // Close first, then read: the text must be in the file before ReadAll, and the file must no
    // longer be in use when the folder is removed.
    CloseErrorLog();
    SetErrorLogPath("");
    r.log = ReadAll(log);
    std::error_code ec;
    // The error code form does not throw, so a folder that cannot be removed does not fail the
    // test.
    std::filesystem::remove_all(folder, ec);
    return r;
}

}  // namespace

FullRead ReadBytes(const std::string& bytes, std::size_t bufferSize)
{
    std::FILE* in = OpenBytes(bytes);
    // ASSERT_NE cannot be used in a function that returns a value, so a failed open is recorded
    // and an empty result with ok false goes back.
    EXPECT_NE(in, nullptr);
    if (in == nullptr)
        return {};
    FullRead r = ReadStream(in, bufferSize);
    std::fclose(in);
    return r;
}

FullRead ReadPath(const std::string& path)
{
    // Binary mode keeps CR LF and 0x1A as they are on platforms that translate text files.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    EXPECT_NE(in, nullptr) << path;
    if (in == nullptr)
        return {};
    FullRead r = ReadStream(in, 0);
    std::fclose(in);
    return r;
}

std::string FullFixture(const std::string& name)
{
    return std::string(QVO1_FIXTURES) + "/full/" + name;
}

// Returns copies, so the result may outlive the drawing, but the layer of each entity still
// indexes that drawing's names.
std::vector<dxf_full::RawEntity> OfKind(const std::vector<dxf_full::RawEntity>& entities, dxf_full::RawKind kind)
{
    std::vector<dxf_full::RawEntity> out;
    for (const dxf_full::RawEntity& e : entities)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

std::vector<dxf_full::RawEntity> OfKind(const dxf_full::RawEntities& entities, dxf_full::RawKind kind)
{
    std::vector<dxf_full::RawEntity> out;
    for (const dxf_full::RawEntity& e : entities)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

// Each report reads like "9: text"; without reports the result is empty. Comparing two such texts
// compares line numbers, wording and order at once.
std::string ReportTexts(const dxf_full::DxfDrawing& drawing)
{
    std::string out;
    for (const dxf_full::ReadReport& r : drawing.reports)
        out += std::to_string(r.line) + ": " + r.text + "\n";
    return out;
}
