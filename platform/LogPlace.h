#pragma once

#include <string>
#include <vector>

// Where the error log goes when neither --log nor $QVO1_ERROR_LOG names a
// file, best first: a report opens the first that can be written. Empty when
// the system gives no place at all.
//   Linux:   $XDG_STATE_HOME/qvo1/error.txt, else ~/.local/state/qvo1/error.txt
//   Windows: c:\error.txt (needs administrator rights on a current Windows),
//            then %LOCALAPPDATA%\qvo1\error.txt
std::vector<std::string> DefaultErrorLogPaths();
