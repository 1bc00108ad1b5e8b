#pragma once

#include <string>
#include <vector>

// Runs a command line through /bin/sh and collects its standard output and
// standard error together.
struct ShellRun {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string output;
};
ShellRun Shell(const std::string& command);

// The text as one shell word.
std::string Quoted(const std::string& text);

// A fresh folder under /tmp, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Every regular file and link under root, as paths relative to it, sorted.
std::vector<std::string> FilesUnder(const std::string& root);
// The long options ("--name") and short ones ("-h") that a help text shows.
std::vector<std::string> OptionsIn(const std::string& help);
