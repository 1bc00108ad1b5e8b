/*
 * Holds the parts of running the converter that are the same on each platform: a sorted folder
 * listing, a temporary folder that removes itself, and the program's path.
 */
#include "tests/support/RunProgram.h"
#include "platform/Files.h"
#include "tests/support/Portable.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

TempFolder::TempFolder() : path(MakeTempFolder("qvo1-cli-"))
{
    std::error_code ec;
    // mkdtemp makes a folder for its owner only, which a child running as another user could not
    // enter.
    fs::permissions(path, fs::perms::all, fs::perm_options::replace, ec);
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // Gives the owner back rights that a test took away, as remove_all could not empty a locked
    // folder. Each folder is unlocked before the iterator steps into it.
    for (const auto& e : fs::recursive_directory_iterator(path, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
}

// The system's separator, so paths compare with the ones the program prints.
std::string TempFolder::operator/(const std::string& name) const
{
    return JoinPath(path, fs::path(name).make_preferred().string());
}

std::string Dxf2QvoPath()
{
    return QVO1_DXF2QVO;
}
