#pragma once

#include <string>
#include <vector>

class CWinApp;
class Win32FrameHost;
class Win32UiHost;

// What the test build of qvo1.exe adds: options that make the program paint
// its view into a memory bitmap, or run a script of steps through its real
// windows (menu commands, clicks on the view, typing and clicking in
// dialogs, file dialogs, screenshots), so that tests under wine see what an
// operator would.
//
//   --paint=FILE.bmp   after start-up, paint the view 640 x 480 into FILE.bmp and end
//   --script=FILE      run FILE's steps, one a line, then end (exit 3 when a step failed)
//   --out=DIR          where screenshots go
//
// Steps: wait MS | command ID | click ID | type ID TEXT | click-block N [shift]
//        | file-name PATH | capture-main NAME | capture-dialog NAME TEMPLATE
//        | capture-window NAME | expect-title TEXT | expect-status TEXT
//        | menu-select ID | menu-close | close
class TestDriver {
public:
    TestDriver(Win32FrameHost& frames, Win32UiHost& dialogs);
    // The arguments without the driver's own options.
    std::vector<std::string> TakeOptions(std::vector<std::string> args);
    // Before start-up: reads the script and starts running it, so that boxes
    // shown during start-up (a drawing that cannot be read) are scripted
    // too. False when the script cannot be read.
    bool Prepare(CWinApp& app);
    // After start-up: an exit code when the run is over already (--paint),
    // else -1 and the script runs on in the message loop.
    int Start();
    // The program's exit code given the message loop's.
    int Finish(int code);
};
