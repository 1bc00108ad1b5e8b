#pragma once

#include <string>
#include <vector>

#include "dxf/DxfReader.h"

class Entity;
// One entity as a line, e.g. "LINE (1,2)-(3,4)".
std::string DescribeEntity(const Entity& e);
// One line per entity NextEntity yields, e.g. "LINE (1,2)-(3,4)", until none.
std::vector<std::string> ReadEntities(DxfReader& reader);
// The same read into list's arena and appended to list.
class EntityList;
std::vector<std::string> ReadEntitiesInto(DxfReader& reader, EntityList& list);
