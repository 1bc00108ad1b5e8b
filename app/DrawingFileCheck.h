#pragma once

#include <string>

// Whether path names a file the import can read as a drawing, before the
// current job is touched: it exists, is a file (not a folder), can be opened
// and read, and begins as a DXF drawing does (an ASCII group code on its
// first line, or the binary DXF sentinel). False with the reason in words
// ("No such file or directory", "it is a folder", "it holds no DXF
// drawing").
bool CheckDrawingFile(const std::string& path, std::string& reason);
