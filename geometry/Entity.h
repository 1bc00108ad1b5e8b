#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "geometry/Point.h"

class Entity;
class EntityArena;
class LineEntity;

// The link to the next entity of a chain, used as an Entity*. Its low bit
// (free, entities being aligned to 8) marks the entity holding the link as
// made in an arena, so that mark costs no field of its own: a million
// entities are 8 MB less. Assigning a pointer, or another link, changes the
// pointer only.
class EntityLink {
public:
    EntityLink() = default;
    EntityLink(const EntityLink& other) = default;
    EntityLink& operator=(const EntityLink& other) noexcept { return *this = other.get(); }
    EntityLink& operator=(Entity* e) noexcept
    {
        bits_ = reinterpret_cast<std::uintptr_t>(e) | (bits_ & kArenaMark);
        return *this;
    }
    operator Entity*() const noexcept { return get(); }
    // static_cast<const LineEntity*>(e->next) as with a plain pointer.
    template <class T>
    explicit operator T*() const noexcept
    {
        return static_cast<T*>(get());
    }
    Entity* operator->() const noexcept { return get(); }
    Entity& operator*() const noexcept { return *get(); }
    Entity* get() const noexcept { return reinterpret_cast<Entity*>(bits_ & ~kArenaMark); }

private:
    friend class Entity;
    friend class EntityArena;
    static constexpr std::uintptr_t kArenaMark = 1;
    std::uintptr_t bits_ = 0;
};

// A figure of the drawing. Owns the entity linked after it (the rest of its
// EntityList chain); destruction of a chain is iterative.
class Entity {
public:
    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity();

    virtual int CrossingPointWithLine(const LineEntity& line, Point& out) const;
    virtual int CrossingPointWith(const Entity& other, Point& out) const;
    virtual int IsCentredOn(const Point& p) const;

    // delete ends any entity; only one from the heap gives its memory back
    // (an arena gives back its own all at once).
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    void operator delete(Entity* e, std::destroying_delete_t);
    // Only for a constructor that does not finish (none does today).
    static void operator delete(void* memory) noexcept;
    static void operator delete(void* memory, const std::nothrow_t&) noexcept;
    static void operator delete(void*, void*) noexcept {}

    EntityLink next;
};

class LineEntity : public Entity {
public:
    LineEntity(const Point& s, const Point& e) : start(s), end(e) {}
    int CrossingPointWithLine(const LineEntity& line, Point& out) const override;
    int CrossingPointWith(const Entity& other, Point& out) const override;

    Point start;
    Point end;
};

class ArcEntity : public Entity {
public:
    Point centre;
    double start_angle = 0.0;
    double end_angle = 0.0;
    double radius = 0.0;
};

class CircleEntity : public Entity {
public:
    int IsCentredOn(const Point& p) const override;

    Point centre;
    double radius = 0.0;
};
