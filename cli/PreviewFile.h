#pragma once

#include <string>

#include "cli/Options.h"

class CQvo1Doc;

// Draws the layout the view would show for doc into options.previewPath
// (SVG or PNG by its extension), replacing the file only when the whole
// picture is written. False with a message naming the file.
bool WritePreviewFile(CQvo1Doc& doc, const ConverterOptions& options, std::string& problem);
