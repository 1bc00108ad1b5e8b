#pragma once

class CQvo1Doc;
class EntityList;
struct GenericList;

// Finds every crosshair of the drawing: two lines cutting each other at their
// common midpoint and the first circle centred exactly there. The three
// entities leave the list, the point is appended to points (a list of
// Point) and widens the document's extents. Crosshairs come in the order of
// their first line, then their second line, in the file.
void FindCrosshairs(EntityList& entities, GenericList* points, CQvo1Doc& doc);
