#pragma once

#include <string>

// The drawing's units as $INSUNITS and $MEASUREMENT give them.

// "millimeters" for 4 and so on (the DXF reference's list), null for a code
// outside it or -1 (absent).
const char* InsUnitsName(int insUnits);
// "metric" for 1, "imperial" for 0, null otherwise.
const char* MeasurementName(int measurement);
// For the operator: "millimeters", "unitless (metric)", "not given", ...
std::string UnitsText(int insUnits, int measurement);
