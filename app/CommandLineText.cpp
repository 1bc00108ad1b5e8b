/*
 * Holds the fixed help and version texts and picks one of them from the argument list.
 * InfoOptionText is the entry: it scans the arguments and returns the finished text. It prints
 * nothing itself, so writing the text out and exiting are left to the caller.
 */
#include "app/CommandLineText.h"

#ifndef QVO1_VERSION
// A build that sets this macro must give it as a quoted string, since it is appended to a
// std::string; without it the version line reads "qvo1 unknown".
#define QVO1_VERSION "unknown"
#endif

std::string DesktopHelpText()
{
    return "Usage: qvo1 [DRAWING.dxf]\n"
           "\n"
           "The desktop program of qvo1: opens a DXF layout drawing, shows its crosshairs on the\n"
           "machine table and saves the QVO job file of the step-and-repeat exposure machine.\n"
           "\n"
           "In the view:\n"
           "  click a crosshair                 edit its block\n"
           "  Shift+click one, then another     link the second after the first\n"
           "  Edit Starting Point, then click   start the exposure path there (Esc cancels)\n"
           "  wheel, Shift+Ctrl+left/right      zoom in/out by 1.5 towards the mouse\n"
           "  middle button drag                pan\n"
           "  + / -                             zoom at the middle of the view\n"
           "  Home                              fit the table\n"
           "Keys: Ctrl+O open, Ctrl+S save, Ctrl+Q quit, F1 help.\n"
           "\n"
           "Options:\n"
           "  --help      print this text and exit\n"
           "  --version   print the version and exit\n"
           "\n"
           "Errors go to the error log ($QVO1_ERROR_LOG, else $XDG_STATE_HOME/qvo1/error.txt).\n";
}

std::string DesktopVersionText()
{
    return std::string("qvo1 ") + QVO1_VERSION + "\n";
}

std::string InfoOptionText(const std::vector<std::string>& args)
{
    // The first match wins, so "--version --help" gives the version. Other arguments are passed
    // over, so "panel.dxf --help" still gives the help.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h")
            return DesktopHelpText();
        if (a == "--version")
            return DesktopVersionText();
    }
    return "";
}
