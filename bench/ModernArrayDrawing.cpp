// The array drawing as AutoCAD 2018 and ezdxf write one: codes right-aligned
// in three columns, handles, owners, subclass markers, colour and
// lineweight on every entity, CLASSES, block records and OBJECTS.
#include <algorithm>
#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "bench/ArrayDrawing.h"

namespace {

// Builds the drawing in one string and writes it out in pieces of about a megabyte. Text, Real and
// Handle first call Code and then add their value, which makes each group a code line followed by
// a value line. Preamble leaves the ENTITIES section open, the loop in WriteModernArrayDrawing
// adds figures through Entity, and Closing ends that section, so they must run in this order.
// Fixed handles tie the parts together: records, blocks and entities name their owners by them.
void Code(std::string& out, int code)
{
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, code).ptr;
    for (auto width = end - buffer; width < 3; ++width)
        out += ' ';
    out.append(buffer, end);
    out += '\n';
}

void Text(std::string& out, int code, const char* value)
{
    Code(out, code);
    out += value;
    out += '\n';
}

void Real(std::string& out, int code, double value)
{
    Code(out, code);
    char buffer[32];
    // Without a precision to_chars gives the shortest digits that read back as the same double,
    // whatever the locale: 2.5 stays 2.5, while 10 comes out bare and gets its .0 below.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
    // As the CAD programs write whole numbers: with a point.
    if (std::find(buffer, end, '.') == end && std::find(buffer, end, 'e') == end)
        out += ".0";
    out += '\n';
}

void Handle(std::string& out, int code, unsigned long long handle)
{
    Code(out, code);
    char buffer[20];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, handle, 16).ptr;
    // to_chars gives lowercase hex digits without a prefix, so 0x1F arrives as 1f and leaves as
    // 1F.
    for (char* p = buffer; p != end; ++p)
        if (*p >= 'a' && *p <= 'f')
            *p = static_cast<char>(*p - 'a' + 'A');
    out.append(buffer, end);
    out += '\n';
}

constexpr unsigned long long kModelSpaceRecord = 0x1F;
// Above the fixed handles of Preamble and Closing, the highest being 0x22, so that no entity
// repeats one of them.
constexpr unsigned long long kFirstEntityHandle = 0x100;

void EntityHead(std::string& out, const char* kind, unsigned long long handle, const char* subclass)
{
    Text(out, 0, kind);
    Handle(out, 5, handle);
    Handle(out, 330, kModelSpaceRecord);
    Text(out, 100, "AcDbEntity");
    Text(out, 8, "MARKS");
    Text(out, 62, "     1");
    Text(out, 370, "    -3");
    Text(out, 100, subclass);
}

// Draws one figure of cell c: e 0 is the horizontal line, 1 the vertical one, 2 the circle. With 4
// columns and pitch 10, cell 6 is centred at (20, 10): the lines run from x 18 to 22 and from y 8
// to 12, and the circle has radius 1. The column count must not be zero, as c is divided by it.
void Entity(std::string& out, const ArrayDrawing& a, long long c, int e, unsigned long long handle)
{
    const double x = static_cast<double>(c % a.columns) * a.pitch;
    const double y = static_cast<double>(c / a.columns) * a.pitch;
    const double arm = a.pitch / 5.0;
    if (e == 2) {
        EntityHead(out, "CIRCLE", handle, "AcDbCircle");
        Real(out, 10, x);
        Real(out, 20, y);
        Real(out, 30, 0.0);
        Real(out, 40, a.pitch / 10.0);
        return;
    }
    EntityHead(out, "LINE", handle, "AcDbLine");
    Real(out, 10, e == 0 ? x - arm : x);
    Real(out, 20, e == 0 ? y : y - arm);
    Real(out, 30, 0.0);
    Real(out, 11, e == 0 ? x + arm : x);
    Real(out, 21, e == 0 ? y : y + arm);
    Real(out, 31, 0.0);
}

void Preamble(std::string& out)
{
    Text(out, 999, "qvo1 make-array-dxf --modern");
    Text(out, 0, "SECTION");
    Text(out, 2, "HEADER");
    Text(out, 9, "$ACADVER");
    Text(out, 1, "AC1032");
    Text(out, 9, "$ACADMAINTVER");
    Text(out, 90, "       105");
    Text(out, 9, "$INSUNITS");
    Text(out, 70, "     4");
    Text(out, 9, "$MEASUREMENT");
    Text(out, 70, "     1");
    Text(out, 9, "$CELWEIGHT");
    Text(out, 370, "    -1");
    Text(out, 9, "$HANDSEED");
    // The seed is the next free handle and must lie above those in use; the entity count is not
    // known here, hence a high fixed number.
    Text(out, 5, "FFFFFFF");
    Text(out, 0, "ENDSEC");
    Text(out, 0, "SECTION");
    Text(out, 2, "CLASSES");
    Text(out, 0, "CLASS");
    Text(out, 1, "ACDBDICTIONARYWDFLT");
    Text(out, 2, "AcDbDictionaryWithDefault");
    Text(out, 3, "ObjectDBX Classes");
    Text(out, 90, "        0");
    Text(out, 91, "        1");
    Text(out, 280, "     0");
    Text(out, 281, "     0");
    Text(out, 0, "ENDSEC");
    Text(out, 0, "SECTION");
    Text(out, 2, "TABLES");
    Text(out, 0, "TABLE");
    Text(out, 2, "LAYER");
    Handle(out, 5, 2);
    Handle(out, 330, 0);
    Text(out, 100, "AcDbSymbolTable");
    // The number of entries, to be kept equal to the list the loop below runs over; the same goes
    // for the block records.
    Text(out, 70, "     2");
    for (const char* layer : {"0", "MARKS"}) {
        Text(out, 0, "LAYER");
        Handle(out, 5, layer[0] == '0' ? 0x10 : 0x11);
        Handle(out, 330, 2);
        Text(out, 100, "AcDbSymbolTableRecord");
        Text(out, 100, "AcDbLayerTableRecord");
        Text(out, 2, layer);
        Text(out, 70, "     0");
        Text(out, 62, "     1");
        Text(out, 6, "Continuous");
        Text(out, 370, "    -3");
        Handle(out, 390, 0xF);
    }
    Text(out, 0, "ENDTAB");
    Text(out, 0, "TABLE");
    Text(out, 2, "BLOCK_RECORD");
    Handle(out, 5, 1);
    Handle(out, 330, 0);
    Text(out, 100, "AcDbSymbolTable");
    Text(out, 70, "     2");
    for (const char* name : {"*Model_Space", "*Paper_Space"}) {
        Text(out, 0, "BLOCK_RECORD");
        // Both names begin with an asterisk, so the second letter tells them apart. The BLOCKS
        // section repeats these two handles as owners.
        Handle(out, 5, name[1] == 'M' ? kModelSpaceRecord : 0x1B);
        Handle(out, 330, 1);
        Text(out, 100, "AcDbSymbolTableRecord");
        Text(out, 100, "AcDbBlockTableRecord");
        Text(out, 2, name);
        Handle(out, 340, name[1] == 'M' ? 0x22 : 0x1E);
        Text(out, 70, "     0");
        Text(out, 280, "     1");
        Text(out, 281, "     0");
    }
    Text(out, 0, "ENDTAB");
    Text(out, 0, "ENDSEC");
    Text(out, 0, "SECTION");
    Text(out, 2, "BLOCKS");
    for (const char* name : {"*Model_Space", "*Paper_Space"}) {
        const bool model = name[1] == 'M';
        Text(out, 0, "BLOCK");
        Handle(out, 5, model ? 0x20 : 0x1C);
        Handle(out, 330, model ? kModelSpaceRecord : 0x1B);
        Text(out, 100, "AcDbEntity");
        Text(out, 8, "0");
        Text(out, 100, "AcDbBlockBegin");
        Text(out, 2, name);
        Text(out, 70, "     0");
        Real(out, 10, 0.0);
        Real(out, 20, 0.0);
        Real(out, 30, 0.0);
        Text(out, 3, name);
        Text(out, 1, "");
        Text(out, 0, "ENDBLK");
        Handle(out, 5, model ? 0x21 : 0x1D);
        Handle(out, 330, model ? kModelSpaceRecord : 0x1B);
        Text(out, 100, "AcDbEntity");
        Text(out, 8, "0");
        Text(out, 100, "AcDbBlockEnd");
    }
    Text(out, 0, "ENDSEC");
    Text(out, 0, "SECTION");
    Text(out, 2, "ENTITIES");
}

void Closing(std::string& out)
{
    Text(out, 0, "ENDSEC");
    Text(out, 0, "SECTION");
    Text(out, 2, "OBJECTS");
    Text(out, 0, "DICTIONARY");
    Handle(out, 5, 0xC);
    Handle(out, 330, 0);
    Text(out, 100, "AcDbDictionary");
    Text(out, 281, "     1");
    Text(out, 0, "ENDSEC");
    Text(out, 0, "EOF");
}

}  // namespace

bool WriteModernArrayDrawing(std::FILE* out, const ArrayDrawing& a)
{
    std::string text;
    Preamble(text);
    const long long entities = ArrayEntityCount(a);
    // Stays empty unless shuffled. Four bytes an index are enough while the count fits 32 bits;
    // make-array-dxf stops at 2e9.
    std::vector<std::uint32_t> order;
    if (a.shuffled) {
        order.resize(static_cast<std::size_t>(entities));
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<std::uint32_t>(i);
        // The same seed repeats the order only with the same standard library, as the standard
        // does not fix how std::shuffle uses the generator.
        std::mt19937_64 rng(a.seed);
        std::shuffle(order.begin(), order.end(), rng);
    }
    bool ok = true;
    for (long long i = 0; i < entities; ++i) {
        const long long id = a.shuffled ? order[static_cast<std::size_t>(i)] : i;
        // id chooses the figure and i the handle, so handles rise through the file even when the
        // figures are shuffled. id 7 is figure 1 of cell 2, its vertical line.
        Entity(text, a, id / 3, static_cast<int>(id % 3), kFirstEntityHandle + static_cast<unsigned long long>(i));
        if (text.size() > (1u << 20)) {
            // fwrite stands before ok so that it runs even after a failure, and one short write
            // keeps ok false to the end.
            ok = std::fwrite(text.data(), 1, text.size(), out) == text.size() && ok;
            text.clear();
        }
    }
    Closing(text);
    ok = std::fwrite(text.data(), 1, text.size(), out) == text.size() && ok;
    // The flush brings out errors of data still held in the stream's buffer. The stream stays open
    // for the caller to close.
    return std::fflush(out) == 0 && ok;
}
