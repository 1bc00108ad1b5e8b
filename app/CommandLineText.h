#pragma once

#include <string>
#include <vector>

// What `qvo1 --help` and `qvo1 --version` print; both are answered before
// any window exists, so they work without a display.
std::string DesktopHelpText();
std::string DesktopVersionText();

// The text to print and exit with for the arguments (without the program
// name), or "" when the program is to start.
std::string InfoOptionText(const std::vector<std::string>& args);
