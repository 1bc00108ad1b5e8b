#pragma once

#include "geometry/Entity.h"
#include "geometry/EntityArena.h"

// Owning singly linked list of entities in file order. Entities appended may
// come from the heap or from the list's own arena (a reader fills it there);
// the arena outlives the chain.
class EntityList {
public:
    EntityList() = default;
    EntityList(const EntityList&) = delete;
    EntityList& operator=(const EntityList&) = delete;
    ~EntityList();

    int Append(Entity* e);  // takes ownership; returns the new count
    Entity* First();
    Entity* Next();
    int Remove(Entity* e);  // 0 and destroys it, or -1 when not in the list
    // Destroys every entity and gives the arena's memory back.
    void Clear();
    // Destroys, in one pass, every entity for which taken(entity) is true,
    // asking it once per entity in list order; the rest keep their order.
    // The cursor is reset.
    template <class Taken>
    void RemoveIf(Taken taken);

    int count = 0;
    Entity* head = nullptr;
    Entity* cursor = nullptr;
    Entity* tail = nullptr;
    EntityArena arena;  // for entities of this list only
};

template <class Taken>
void EntityList::RemoveIf(Taken taken)
{
    Entity* previous = nullptr;
    Entity* at = head;
    while (at != nullptr) {
        Entity* following = at->next;
        if (taken(*at)) {
            if (previous == nullptr)
                head = following;
            else
                previous->next = following;
            at->next = nullptr;
            delete at;
            --count;
        } else {
            previous = at;
        }
        at = following;
    }
    tail = previous;
    cursor = nullptr;
}
