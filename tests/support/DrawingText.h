#pragma once

#include <string>
#include <utility>
#include <vector>

// DXF text made in a test: group code and value lines, numbers written so
// that they read back bit for bit.
std::string Pairs(const std::vector<std::pair<int, std::string>>& pairs);
// v as "%.17g".
std::string Num(double v);
// A LINE and a CIRCLE (radius 0.5) on layer "0".
std::string Line(double x1, double y1, double x2, double y2);
std::string Circle(double x, double y);
// A crosshair at (x, y): arms of length 2 and its circle.
std::string Mark(double x, double y);
