#pragma once

#include "dxf/DxfReader.h"

// What the two tokens that open a section came to. Each section reader logs
// the outcome itself, so the log names that reader's file.
enum class SectionHeading {
    Read,        // "0 SECTION" then "2 <name>"
    ReadFailed,  // no token could be read (the token reader has logged why)
    NotSection,  // the first token is not "0 SECTION"
    OtherName,   // "0 SECTION" followed by another token, left in `token`
};

// Reads "0 SECTION" and "2 <name>".
SectionHeading ReadSectionHeading(DxfReader& reader, const char* name, DxfToken& token);
