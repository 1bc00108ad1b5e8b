/*
 * Turns entities into text, so that two reads of a drawing can be compared as plain vectors of
 * strings. Both read loops describe each entity as NextEntity yields it and stop at null; one
 * frees every entity after describing it, the other leaves them in the list's arena. Numbers use
 * %.17g, so two different finite doubles never print alike.
 */
#include "tests/dxf/EntityTrace.h"

#include <cstdio>
#include <memory>
#include <typeinfo>

#include "geometry/Entity.h"
#include "geometry/EntityList.h"

std::string DescribeEntity(const Entity& e)
{
    char buf[200];
    // The arc is tried before the circle, so an entity that is both is described as an ARC.
    if (const auto* line = dynamic_cast<const LineEntity*>(&e)) {
        std::snprintf(buf, sizeof buf, "LINE (%.17g,%.17g)-(%.17g,%.17g)", line->start.x, line->start.y, line->end.x,
                      line->end.y);
    } else if (const auto* arc = dynamic_cast<const ArcEntity*>(&e)) {
        std::snprintf(buf, sizeof buf, "ARC (%.17g,%.17g) r=%.17g %.17g..%.17g", arc->centre.x, arc->centre.y,
                      arc->radius, arc->start_angle, arc->end_angle);
    } else if (const auto* circle = dynamic_cast<const CircleEntity*>(&e)) {
        std::snprintf(buf, sizeof buf, "CIRCLE (%.17g,%.17g) r=%.17g", circle->centre.x, circle->centre.y,
                      circle->radius);
    } else if (typeid(e) == typeid(Entity)) {
        std::snprintf(buf, sizeof buf, "TEXT");
    } else {
        std::snprintf(buf, sizeof buf, "unknown");
    }
    return buf;
}

std::vector<std::string> ReadEntities(DxfReader& reader)
{
    std::vector<std::string> out;
    while (std::unique_ptr<Entity> e{reader.NextEntity()}) {
        // An entity handed out singly must not be chained to another; the extra line makes a
        // comparison fail.
        if (e->next != nullptr)
            out.push_back("linked!");
        out.push_back(DescribeEntity(*e));
        // Ends the loop for a reader that never yields null.
        if (out.size() > 100000)
            break;
    }
    return out;
}

std::vector<std::string> ReadEntitiesInto(DxfReader& reader, EntityList& list)
{
    std::vector<std::string> out;
    while (Entity* e = reader.NextEntity(list.arena)) {
        list.Append(e);
        out.push_back(DescribeEntity(*e));
        if (out.size() > 100000)
            break;
    }
    return out;
}
