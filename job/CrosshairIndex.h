#pragma once

class CQvo1Doc;
class EntityList;
struct GenericList;

// Finds exactly the crosshairs that the scan restarting from the first entity
// after every find gives (the same points, in the same order, with the same
// entities taken out of the list and the same extents), in near-linear time
// for real drawings. Every pair is still decided by CrossingPoint itself;
// indexes only choose which pairs are worth asking (CrosshairIndex.cpp says
// why no pair that passes is ever left out).
void FindCrosshairsIndexed(EntityList& entities, GenericList* points, CQvo1Doc& doc);
