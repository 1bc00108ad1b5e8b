/*
 * Turns a DrawingOutcome into one line of JSON, either as a conversion report or as a drawing
 * description. Both builders append ready-made fragments to a string, and small helpers decide
 * whether a value is printed or becomes an unquoted null. After the opening member each fragment
 * brings its own leading comma, so a new member must do the same. Nothing is stored between calls.
 */
#include "cli/Outcome.h"

#include "cli/Json.h"
#include "job/DrawingUnits.h"

namespace {

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

// Takes long long so that the int counters and the container sizes cast by the callers go through
// one function.
std::string Count(long long value)
{
    return std::to_string(value);
}

// Empty text counts as absent and gives a bare null, never a pair of empty quotes.
std::string StringOrNull(const std::string& text)
{
    return text.empty() ? "null" : JsonString(text);
}

std::string NameOrNull(const char* name)
{
    return name != nullptr ? JsonString(name) : "null";
}

// A negative value means not given. Zero is a real value: 0 gives 0, while -1 gives null.
std::string IntOrNull(int value)
{
    return value >= 0 ? std::to_string(value) : "null";
}

// Where reading stopped: a drawing line, or a byte offset of a binary drawing.
std::string StopLine(const DrawingOutcome& o)
{
    // For an incomplete read the count of lines read doubles as the place where reading stopped.
    return o.import.complete ? "null" : Count(o.import.linesRead);
}

std::string Extents(const DrawingOutcome& o)
{
    // The extents start as zeros, so without this test a drawing with no crosshairs would seem to
    // have a box at the origin.
    if (o.import.Crosshairs() == 0)
        return "null";
    return "{\"min_x\":" + JsonNumber(o.minX) + ",\"min_y\":" + JsonNumber(o.minY) +
           ",\"max_x\":" + JsonNumber(o.maxX) + ",\"max_y\":" + JsonNumber(o.maxY) + "}";
}

// What the job file will make of the positions; null when no job got that far.
std::string Checks(const DrawingOutcome& o)
{
    if (!o.checked)
        return "null";
    const JobCheckResult& c = o.checks;
    std::string json = "{\"clean\":" + Bool(c.Clean()) + ",\"digits\":" + Count(c.digits);
    json += ",\"shared_positions\":" + Count(static_cast<long long>(c.shared.size()));
    json += ",\"shared_blocks\":" + Count(c.sharedBlocks);
    json += ",\"largest_move\":" + JsonNumber(c.largestMove);
    // Block number 0 stands for no block and is written as null.
    json += ",\"moved_block\":" + (c.movedBlock != 0 ? Count(c.movedBlock) : std::string("null"));
    json += ",\"outside_table\":" + Count(static_cast<long long>(c.outside.size()));
    json += ",\"findings\":[";
    bool first = true;
    for (const std::string& line : DescribeJobChecks(c)) {
        // The comma goes before each finding but the first, so no findings give [] and two give
        // ["a","b"].
        json += (first ? "" : ",") + JsonString(line);
        first = false;
    }
    return json + "]}";
}

}  // namespace

std::string ConversionJson(const DrawingOutcome& o)
{
    std::string json = "{\"file\":" + JsonString(o.input);
    // Standard output wins over the path: it is reported as "-" even if job is empty, and
    // otherwise an empty job gives null.
    json += ",\"job\":" + (o.jobToStdout ? JsonString("-") : StringOrNull(o.job));
    json += ",\"status\":" + Count(o.status);
    json += ",\"crosshairs\":" + Count(o.blocks);
    json += ",\"loose_crosshairs\":" + Count(o.import.looseCrosshairs);
    json += ",\"block_crosshairs\":" + Count(o.import.blockCrosshairs);
    json += ",\"circles_without_crosshair\":" + Count(o.import.leftoverCircles);
    // The offset is an [x,y] pair only if the import ran and the status is not 4; otherwise null
    // keeps a leftover value from passing for a result.
    json += ",\"global_offset\":" + (o.read && o.status != 4
                                         ? "[" + JsonNumber(o.offset.x) + "," + JsonNumber(o.offset.y) + "]"
                                         : std::string("null"));
    // The three members from here on test o.read first, because import holds nothing read from a
    // drawing until the import has run.
    json += ",\"complete\":" + Bool(o.read && o.import.complete);
    json += ",\"stop_line\":" + (o.read ? StopLine(o) : std::string("null"));
    json += ",\"reader\":" + (o.read ? JsonString(o.import.reader) : std::string("null"));
    json += ",\"warnings\":" + Count(o.reports.warnings);
    json += ",\"errors\":" + Count(o.reports.errors);
    json += ",\"checks\":" + Checks(o);
    json += ",\"message\":" + StringOrNull(o.message);
    return json + "}";
}

// Expects an outcome whose import has run: o.read is not tested here, unlike in ConversionJson.
std::string InfoJson(const DrawingOutcome& o)
{
    const ImportResult& r = o.import;
    std::string json = "{\"file\":" + JsonString(o.input);
    json += ",\"dxf\":" + Bool(r.isDxf);
    json += ",\"reader\":" + JsonString(r.reader);
    json += ",\"format\":" + JsonString(r.binary ? "binary" : "ascii");
    json += ",\"acadver\":" + StringOrNull(r.acadVersion);
    // Each code and its name turn null separately, so a code without a known name still shows its
    // number.
    json += ",\"units\":{\"insunits\":" + IntOrNull(r.insUnits) + ",\"name\":" + NameOrNull(InsUnitsName(r.insUnits)) +
            ",\"measurement\":" + IntOrNull(r.measurement) +
            ",\"system\":" + NameOrNull(MeasurementName(r.measurement)) + "}";
    json += ",\"complete\":" + Bool(r.complete);
    json += ",\"stop_line\":" + StopLine(o);
    json += ",\"first_report\":" + StringOrNull(r.firstReport);
    // The stop line of the basic reader has a meaning only after a fallback, hence null without
    // one.
    json += ",\"basic_stop_line\":" + (r.fellBack ? Count(r.basicStopLine) : std::string("null"));
    json += ",\"model_space\":{";
    bool first = true;
    // The kinds become object keys, so they go through JsonString for quoting like any other text.
    for (const auto& [kind, count] : r.modelSpaceCounts) {
        json += (first ? "" : ",") + JsonString(kind) + ":" + Count(count);
        first = false;
    }
    json += "}";
    json += ",\"paper_space\":" + Count(r.paperSpaceCount);
    json += ",\"block_definitions\":" + Count(r.blockDefinitions);
    json += ",\"crosshairs\":{\"total\":" + Count(r.Crosshairs()) + ",\"loose\":" + Count(r.looseCrosshairs) +
            ",\"block\":" + Count(r.blockCrosshairs) + "}";
    json += ",\"circles_without_crosshair\":" + Count(r.leftoverCircles);
    json += ",\"tolerance\":" + JsonNumber(r.toleranceUsed);
    json += ",\"extents\":" + Extents(o);
    return json + "}";
}
