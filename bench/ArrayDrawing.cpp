/*
 * Builds the DXF text in one string and passes it to the stream in pieces of about a megabyte, so
 * memory for the text stays bounded however large the array is. Each entity has a number from
 * which its crosshair and its part are computed. Row order therefore needs no table, and shuffling
 * only permutes the numbers. The modern form is handed over whole before anything is written here.
 */
#include "bench/ArrayDrawing.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <string>
#include <vector>

namespace {

// Shortest text that reads back as the same double.
void Number(std::string& out, double value)
{
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room and its error code needs no check.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
    out += '\n';
}

void Pair(std::string& out, const char* code, double value)
{
    out += code;
    out += '\n';
    Number(out, value);
}

// Entity e of crosshair c: 0 the horizontal arm, 1 the vertical, 2 the circle.
void Entity(std::string& out, const ArrayDrawing& a, long long c, int e)
{
    // Crosshairs are numbered along the rows: with 100 columns and pitch 10, c = 205 is column 5
    // of row 2, so its centre is (50, 20), its arms reach 2 each way and its circle has radius 1.
    const double x = static_cast<double>(c % a.columns) * a.pitch;
    const double y = static_cast<double>(c / a.columns) * a.pitch;
    const double arm = a.pitch / 5.0;
    if (e == 2) {
        out += "0\nCIRCLE\n8\n0\n";
        Pair(out, "10", x);
        Pair(out, "20", y);
        out += "30\n0\n";
        Pair(out, "40", a.pitch / 10.0);
        return;
    }
    out += "0\nLINE\n8\n0\n";
    Pair(out, "10", e == 0 ? x - arm : x);
    Pair(out, "20", e == 0 ? y : y - arm);
    out += "30\n0\n";
    Pair(out, "11", e == 0 ? x + arm : x);
    Pair(out, "21", e == 0 ? y : y + arm);
    out += "31\n0\n";
}

const char* kPreamble =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSE"
    "C\n"
    "0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n";

}  // namespace

bool WriteArrayDrawing(std::FILE* out, const ArrayDrawing& a)
{
    if (a.modern)
        return WriteModernArrayDrawing(out, a);
    std::string text = kPreamble;
    const long long entities = ArrayEntityCount(a);
    std::vector<std::uint32_t> order;
    if (a.shuffled) {
        // The numbers are held in 32 bits, so a shuffled array must have fewer than 2^32 entities;
        // 577 x 577 has 998,787.
        order.resize(static_cast<std::size_t>(entities));
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<std::uint32_t>(i);
        std::mt19937_64 rng(a.seed);
        std::shuffle(order.begin(), order.end(), rng);
    }
    bool ok = true;
    for (long long i = 0; i < entities; ++i) {
        const long long id = a.shuffled ? order[static_cast<std::size_t>(i)] : i;
        Entity(text, a, id / 3, static_cast<int>(id % 3));
        if (text.size() > (1u << 20)) {
            // The write stands before ok in the condition, so it still runs after an earlier
            // failure, while that failure stays in the result.
            ok = std::fwrite(text.data(), 1, text.size(), out) == text.size() && ok;
            text.clear();
        }
    }
    text += "0\nENDSEC\n0\nEOF\n";
    ok = std::fwrite(text.data(), 1, text.size(), out) == text.size() && ok;
    return std::fflush(out) == 0 && ok;
}
