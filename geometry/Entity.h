#pragma once

#include <cstddef>
#include <new>

#include "geometry/Point.h"

class EntityArena;
class LineEntity;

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

    Entity* next = nullptr;

private:
    friend class EntityArena;
    bool inArena_ = false;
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
