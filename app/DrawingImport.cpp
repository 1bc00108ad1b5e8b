/*
 * Runs the import on one drawing and words its outcome for the status bar. ImportDrawing fills the
 * document and returns the reader's account of the run; ImportSummary later turns that account,
 * with the crosshair count its caller took from the job, into sentences.
 */
#include "app/DrawingImport.h"

#include "job/DrawingUnits.h"
#include "job/Qvo1Doc.h"
#include "job/dxfin.h"

DrawingReadResult ImportDrawing(const std::string& path, CQvo1Doc& doc, const ImportOptions& options)
{
    // The fields are copied one by one, so a new one in ImportResult reaches the status texts only
    // when it is added here too.
    const ImportResult imported = ImportDrawingFile(path, doc, options);
    DrawingReadResult result;
    result.opened = imported.opened;
    result.isDxf = imported.isDxf;
    result.complete = imported.complete;
    result.linesRead = imported.linesRead;
    result.reader = imported.reader;
    result.binary = imported.binary;
    result.insUnits = imported.insUnits;
    result.measurement = imported.measurement;
    result.leftoverCircles = imported.leftoverCircles;
    // FactsOf needs the options to tell a chosen reader from an automatic one.
    result.options = options;
    return result;
}

std::string ImportSummary(const std::string& path, int crosshairs, const DrawingReadResult& read,
                          const std::string& errorLogPath)
{
    // The two failures return first, because the count and the position reached mean nothing for
    // them.
    if (!read.opened)
        return "Cannot open " + path;
    if (!read.isDxf)
        return path + " is not a DXF drawing; see the error log " + errorLogPath + ".";
    std::string text =
        std::to_string(crosshairs) + (crosshairs == 1 ? " crosshair" : " crosshairs") + " found in " + path + ".";
    if (read.reader == "full")
        text += " Read by the full reader; units: " + UnitsText(read.insUnits, read.measurement) + ".";
    // With no crosshairs found, leftover circles are not mentioned.
    if (crosshairs > 0 && read.leftoverCircles > 0)
        text += " " + std::to_string(read.leftoverCircles) + (read.leftoverCircles == 1 ? " circle" : " circles") +
                " without a crosshair.";
    if (!read.complete)
        text += std::string(" Reading stopped at ") + (read.binary ? "byte " : "drawing line ") +
                std::to_string(read.linesRead) + ", before the end of the ENTITIES section; see the error log " +
                errorLogPath + ".";
    return text;
}
