/*
 * Composes at most one log path, from environment variables or the password database; creates
 * nothing on disk.
 */
#include "platform/LogPlace.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (home != nullptr && home[0] != '\0')
        return home;
    const passwd* pw = ::getpwuid(::getuid());
    if (pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return {};
}

}  // namespace

std::vector<std::string> DefaultErrorLogPaths()
{
    // No drive letters here: the XDG state folder holds the log.
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative value such as "state" is ignored, as the XDG specification asks.
    if (state != nullptr && state[0] == '/')
        return {std::string(state) + "/qvo1/error.txt"};
    const std::string home = HomeFolder();
    // Otherwise the path would start at the root: "/.local/state/qvo1/error.txt".
    if (home.empty())
        return {};
    return {home + "/.local/state/qvo1/error.txt"};
}
