#include "app/DrawingImport.h"

#include "dxf/DxfReader.h"
#include "job/Qvo1Doc.h"
#include "job/dxfin.h"

DrawingReadResult ImportDrawing(const std::string& path, CQvo1Doc& doc) {
    DxfReader reader(path.c_str());
    DrawingReadResult result;
    result.opened = reader.IsOpen();
    ImportDxf(reader, doc);
    result.complete = reader.EntitiesComplete();
    result.linesRead = reader.LinesRead();
    return result;
}

std::string ImportSummary(const std::string& path, int crosshairs, const DrawingReadResult& read,
                          const std::string& errorLogPath) {
    if (!read.opened) return "Cannot open " + path;
    std::string text = std::to_string(crosshairs) + (crosshairs == 1 ? " crosshair" : " crosshairs") +
                       " found in " + path + ".";
    if (!read.complete)
        text += " Reading stopped at drawing line " + std::to_string(read.linesRead) +
                ", before the end of the ENTITIES section; see the error log " + errorLogPath + ".";
    return text;
}
