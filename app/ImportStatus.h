#pragma once

#include <cstdint>
#include <string>

struct DrawingReadResult;

// What the permanent status-bar field says about the drawing last opened.
struct ImportFacts {
    int crosshairs = 0;
    std::string path;
    bool complete = true;        // read to the end of its entities
    std::int64_t linesRead = 0;  // where reading stopped when not complete
    std::string reader;          // "basic" or "full"; "" when not known
    int insUnits = -1;           // the drawing's $INSUNITS; -1 when not given
    bool readerChosen = false;   // the reader was chosen in Reading Options, not by auto
    std::string choices;         // the other reading options that differ from the defaults
};

// "12 crosshairs | basic reader | units: mm | panel.dxf", with "reading
// stopped at line N" after the count when the drawing was not read to its end;
// a reader the operator chose is "(chosen)", and the reading options that
// differ from the defaults follow it ("full reader (chosen) | scale: 25.4").
std::string ImportStatusText(const ImportFacts& facts);

// The facts of one import, from what the import said about its reading.
ImportFacts FactsOf(const std::string& path, int crosshairs, const DrawingReadResult& read);

// The name of a $INSUNITS value ("mm", "inches"), or "" for one without a name.
std::string UnitsName(int insUnits);
