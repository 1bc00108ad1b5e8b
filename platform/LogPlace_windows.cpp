#include "platform/LogPlace.h"

#include "platform/Process.h"

std::vector<std::string> DefaultErrorLogPaths()
{
    // Read as UTF-8: a user folder may hold any name ("C:\Users\Müller").
    std::vector<std::string> paths{"c:\\error.txt"};
    const std::optional<std::string> local = EnvironmentText("LOCALAPPDATA");
    const std::optional<std::string> profile = EnvironmentText("USERPROFILE");
    if (local && !local->empty())
        paths.push_back(*local + "\\qvo1\\error.txt");
    else if (profile && !profile->empty())
        paths.push_back(*profile + "\\AppData\\Local\\qvo1\\error.txt");
    return paths;
}
