/*
 * Words the status-bar field about the last opened drawing. FactsOf reduces the import's result to
 * an ImportFacts, and ImportStatusText joins those facts with " | ", leaving out the reader,
 * choices or units when their text is empty.
 */
#include "app/ImportStatus.h"

#include <filesystem>

#include "app/DrawingImport.h"
#include "app/ReadingOptions.h"
#include "platform/Files.h"

std::string UnitsName(int insUnits)
{
    // The position in the list is the $INSUNITS value, so the order must stay: 1 is inches, 4 is
    // mm, 14 is decimetres.
    static const char* const kNames[] = {"unitless", "inches",    "feet",       "miles",       "mm",
                                         "cm",       "m",         "km",         "microinches", "mils",
                                         "yards",    "angstroms", "nanometres", "microns",     "decimetres"};
    // Both -1 (not given) and values from 15 up have no name, and the status text then has no
    // units part.
    if (insUnits < 0 || insUnits >= static_cast<int>(std::size(kNames)))
        return "";
    return kNames[insUnits];
}

ImportFacts FactsOf(const std::string& path, int crosshairs, const DrawingReadResult& read)
{
    ImportFacts facts;
    facts.crosshairs = crosshairs;
    facts.path = path;
    facts.complete = read.complete;
    facts.linesRead = read.linesRead;
    facts.reader = read.reader;
    facts.insUnits = read.insUnits;
    // Any mode other than Auto counts as the operator's choice, whichever reader's result stands.
    facts.readerChosen = read.options.mode != DxfMode::Auto;
    facts.choices = ReadingOptionsText(read.options);
    return facts;
}

std::string ImportStatusText(const ImportFacts& facts)
{
    std::string text = std::to_string(facts.crosshairs) + (facts.crosshairs == 1 ? " crosshair" : " crosshairs");
    if (!facts.complete)
        text += " (reading stopped at line " + std::to_string(facts.linesRead) + ")";
    if (!facts.reader.empty())
        text += " | " + facts.reader + " reader" + (facts.readerChosen ? " (chosen)" : "");
    if (!facts.choices.empty())
        text += " | " + facts.choices;
    const std::string units = UnitsName(facts.insUnits);
    if (!units.empty())
        text += " | units: " + units;
    // Only the last part of the path is shown: "/jobs/panel.dxf" gives "panel.dxf".
    text += " | " + TextOfPath(PathOfText(facts.path).filename());
    return text;
}
