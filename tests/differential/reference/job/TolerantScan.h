#pragma once

class CQvo1Doc;
class EntityList;
struct GenericList;

// The tolerant rule said plainly: each line A in file order, each later
// unused line B, the first unused circle in file order within tolerance of
// both midpoints (job/TolerantFinder.h gives the rule's two tests).
void FindCrosshairsTolerantScan(EntityList& entities, GenericList* points, CQvo1Doc& doc, double tolerance);
