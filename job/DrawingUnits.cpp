/*
 * Puts a drawing's two unit codes into words: both lookups give null for an unknown code, and
 * UnitsText joins their answers into a text that is never empty.
 */
#include "job/DrawingUnits.h"

#include <array>

namespace {

// The index is the code (4 gives "millimeters"), so the order must stay.
constexpr std::array<const char*, 21> kInsUnits = {
    "unitless",   "inches",      "feet",        "miles",      "millimeters",        "centimeters", "meters",
    "kilometers", "microinches", "mils",        "yards",      "angstroms",          "nanometers",  "microns",
    "decimeters", "decameters",  "hectometers", "gigameters", "astronomical units", "light years", "parsecs",
};

}  // namespace

const char* InsUnitsName(int insUnits)
{
    if (insUnits < 0 || insUnits >= static_cast<int>(kInsUnits.size()))
        return nullptr;
    return kInsUnits[static_cast<std::size_t>(insUnits)];
}

const char* MeasurementName(int measurement)
{
    return measurement == 0 ? "imperial" : measurement == 1 ? "metric" : nullptr;
}

std::string UnitsText(int insUnits, int measurement)
{
    const char* units = InsUnitsName(insUnits);
    const char* system = MeasurementName(measurement);
    // A code past the table keeps its number, as in "unit code 30"; a negative one leaves text
    // empty.
    std::string text = units != nullptr ? units : insUnits >= 0 ? "unit code " + std::to_string(insUnits) : "";
    // The system is added only where the units say nothing: 0 and 1 give "unitless (metric)", -1
    // and 1 "metric", 4 and 1 just "millimeters".
    if (system != nullptr && (text.empty() || insUnits == 0))
        text += text.empty() ? std::string(system) : std::string(" (") + system + ")";
    return text.empty() ? "not given" : text;
}
