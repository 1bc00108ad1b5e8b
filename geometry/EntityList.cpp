#include "geometry/EntityList.h"

EntityList::~EntityList()
{
    // The head owns the whole chain; Entity's destructor frees it iteratively.
    delete head;
}

void EntityList::Clear()
{
    delete head;
    head = nullptr;
    cursor = nullptr;
    tail = nullptr;
    count = 0;
    arena.Release();
}

int EntityList::Append(Entity* e)
{
    e->next = nullptr;
    if (tail == nullptr)
        head = e;
    else
        tail->next = e;
    tail = e;
    return ++count;
}

Entity* EntityList::First()
{
    cursor = head;
    return cursor;
}

Entity* EntityList::Next()
{
    if (cursor != nullptr)
        cursor = cursor->next;
    return cursor;
}

int EntityList::Remove(Entity* e)
{
    Entity* previous = nullptr;
    Entity* at = head;
    while (at != nullptr && at != e) {
        previous = at;
        at = at->next;
    }
    if (at == nullptr)
        return -1;

    if (previous == nullptr)
        head = at->next;
    else
        previous->next = at->next;
    if (tail == at)
        tail = previous;
    --count;
    // A cursor left on the freed entity would dangle; with none, Next gives
    // none and the caller starts again with First, as it does anyway.
    if (cursor == at)
        cursor = nullptr;
    at->next = nullptr;
    delete at;
    return 0;
}
