#pragma once

#include <string>
#include <vector>

#include "dxf/DxfReader.h"

// One line per entity NextEntity yields, e.g. "LINE (1,2)-(3,4)", until none.
std::vector<std::string> ReadEntities(DxfReader& reader);
