#include "geometry/Entity.h"

#include "geometry/Crossing.h"

// Destroys the chain owned through next one link at a time: each successor is
// detached before it is deleted, so its own destructor has nothing to follow
// and the stack depth stays constant however long the chain is.
Entity::~Entity()
{
    Entity* rest = next;
    next = nullptr;
    while (rest != nullptr) {
        Entity* following = rest->next;
        rest->next = nullptr;
        delete rest;
        rest = following;
    }
}

void* Entity::operator new(std::size_t size)
{
    return ::operator new(size);
}

void* Entity::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return ::operator new(size, std::nothrow);
}

void Entity::operator delete(void* memory) noexcept
{
    ::operator delete(memory);
}

void Entity::operator delete(void* memory, const std::nothrow_t&) noexcept
{
    ::operator delete(memory);
}

void Entity::operator delete(Entity* e, std::destroying_delete_t)
{
    const bool inArena = (e->next.bits_ & EntityLink::kArenaMark) != 0;
    e->~Entity();  // virtual: the whole entity, whatever its kind
    if (!inArena)
        ::operator delete(e);
}

int Entity::CrossingPointWithLine(const LineEntity&, Point&) const
{
    return 0;
}

int Entity::CrossingPointWith(const Entity&, Point&) const
{
    return 0;
}

int Entity::IsCentredOn(const Point&) const
{
    return 0;
}

int LineEntity::CrossingPointWithLine(const LineEntity& line, Point& out) const
{
    return CrossingPoint(start, end, line.start, line.end, out);
}

// Second half of the double dispatch: only a line answers the line question,
// so every pair that is not two lines ends in the base's 0.
int LineEntity::CrossingPointWith(const Entity& other, Point& out) const
{
    return other.CrossingPointWithLine(*this, out);
}

int CircleEntity::IsCentredOn(const Point& p) const
{
    return centre == p ? 1 : 0;
}
