#pragma once

#include <array>
#include <optional>
#include <string>

#include <vector>

#include "geometry/Point.h"
#include "job/ImportOptions.h"

// What the command line asks of one conversion.

// Parameters given for every block; unset ones keep the block defaults.
struct BlockOverrides {
    std::optional<int> vac_time;
    std::optional<int> exp_time;
    std::optional<Point> step;
    std::optional<Point> size;
    std::optional<std::array<int, 2>> steps;
    std::optional<int> sequence;    // 0 X, 2 Y
    std::array<char, 8> control{};  // per colour 1..8: 'M', 'F', 'S', 'P', or 0 for unset
};

enum class ReportFormat { Text, Json };

struct ConverterOptions {
    std::string input;                // "-" is standard input; the first of inputs
    std::string output;               // INPUT with ".QVO" when not given; "-" is standard output
    std::vector<std::string> inputs;  // every drawing of the run
    bool batch = false;               // several drawings (or --output-dir): each to
                                      // DIR/NAME.QVO, or beside itself
    std::optional<std::string> outputDir;
    ImportOptions import;
    bool info = false;         // describe the drawings, convert nothing
    bool keepPartial = false;  // write the job of a partial read
    bool force = false;        // replace a write-protected OUTPUT
    ReportFormat report = ReportFormat::Text;
    std::optional<std::string> logPath;
    double table_min_x = -20.0;
    double table_max_x = 20.0;
    double table_min_y = 0.0;
    double table_max_y = 60.0;
    std::optional<Point> offset;  // instead of centring on the table
    BlockOverrides block;
    std::optional<std::string> previewPath;  // .svg or .png
    int previewWidth = 800;
    int previewHeight = 600;
    int precision = 3;    // significant digits of the job file's numbers (3..9)
    bool strict = false;  // a job check finding refuses the job (exit status 5)
};

enum class ParseResult { Convert, Help, Version, Error };

// Parses argv (getopt_long, so both --name=value and --name value; a value
// may begin with a minus sign). On Error, error says what is wrong.
ParseResult ParseCommandLine(int argc, char* const* argv, ConverterOptions& options, std::string& error);

// The job file a batch run writes for input: in outputDir, else beside it.
std::string BatchOutputPath(const std::string& input, const std::optional<std::string>& outputDir);

std::string UsageText();
std::string VersionText();
