/*
 * Moves whole files to and from strings through binary streams, so that line endings stay as they
 * are.
 */
#include "tests/support/WholeFile.h"

#include <fstream>
#include <sstream>

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteWhole(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
