/*
 * Runs shell commands for the package tests and gives them scratch folders, file lists and option
 * lists to compare. Command lines are put together from Quoted pieces, since Shell hands its
 * string to the system shell as it stands. The two listing functions return sorted results, which
 * callers search by bisection or compare whole.
 */
#include "tests/package/Shell.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

ShellRun Shell(const std::string& command)
{
    ShellRun run;
    // The redirection goes at the end of the string, so it belongs to the last command of a
    // pipeline or list.
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    // If the shell was ended by a signal, status keeps its initial value.
    if (status != -1 && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    // A single quote closes the string, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ScratchFolder::ScratchFolder()
{
    char pattern[] = "/tmp/qvo1-package-XXXXXX";
    // mkdtemp replaces the X's in place. On failure path stays empty, and the destructor then
    // removes nothing.
    if (mkdtemp(pattern) != nullptr)
        path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    if (!path.empty())
        fs::remove_all(path, ec);
}

std::vector<std::string> FilesUnder(const std::string& root)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
        if (!e.is_directory())
            files.push_back(fs::relative(e.path(), root).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> OptionsIn(const std::string& help)
{
    std::set<std::string> found;
    // The lookahead leaves the separator unread, so in "-a -b" the space can also introduce -b.
    // "-o, --out=FILE" gives -o and --out, while "re-use" gives nothing.
    const std::regex option(R"((^|[\s,\[])(--[a-z][a-z0-9-]*|-[a-zA-Z])(?=[\s,=\]]|$))");
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        for (std::sregex_iterator i(line.begin(), line.end(), option), end; i != end; ++i)
            found.insert((*i)[2].str());
    }
    return {found.begin(), found.end()};
}
