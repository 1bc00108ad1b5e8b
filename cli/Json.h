#pragma once

#include <string>

// The few JSON pieces the reports need: a string in quotes with its escapes,
// a number in its shortest exact form (null when not finite).
std::string JsonString(const std::string& text);
std::string JsonNumber(double value);
