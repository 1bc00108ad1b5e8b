#pragma once

#include "geometry/Entity.h"

// Owning singly linked list of entities in file order.
class EntityList {
public:
    EntityList() = default;
    EntityList(const EntityList&) = delete;
    EntityList& operator=(const EntityList&) = delete;
    ~EntityList();

    int Append(Entity* e);      // takes ownership; returns the new count
    Entity* First();
    Entity* Next();
    int Remove(Entity* e);      // 0 and destroys it, or -1 when not in the list

    int count = 0;
    Entity* head = nullptr;
    Entity* cursor = nullptr;
    Entity* tail = nullptr;
};
