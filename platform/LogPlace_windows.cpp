#include "platform/LogPlace.h"

#include <cstdlib>

std::vector<std::string> DefaultErrorLogPaths()
{
    std::vector<std::string> paths{"c:\\error.txt"};
    const char* local = std::getenv("LOCALAPPDATA");
    if (local != nullptr && local[0] != '\0')
        paths.push_back(std::string(local) + "\\qvo1\\error.txt");
    else if (const char* profile = std::getenv("USERPROFILE"); profile != nullptr && profile[0] != '\0')
        paths.push_back(std::string(profile) + "\\AppData\\Local\\qvo1\\error.txt");
    return paths;
}
