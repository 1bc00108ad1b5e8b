#pragma once

#include <string>

#include "job/ImportOptions.h"

class CProfileStore;

// The reading options of Open DXF live with the program's other settings,
// section "Reading Options": "Reader" (auto, basic or full), "Layers" (the
// patterns, comma-separated), "Tolerance" (absent: the reader's default) and
// "Scale". A value that does not read back as the dialog would take it
// gives that option's default.
ImportOptions LoadReadingOptions(CProfileStore& store, const std::string& company, const std::string& app);
void SaveReadingOptions(CProfileStore& store, const std::string& company, const std::string& app,
                        const ImportOptions& options);

// The options that differ from the defaults, for the status bar:
// "layers: MARKS,CROSS* | tolerance: 0.001 | scale: 25.4"; "" for none.
std::string ReadingOptionsText(const ImportOptions& options);
