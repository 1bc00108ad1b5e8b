#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "geometry/Entity.h"

// Memory for the entities of one drawing, taken in large chunks and given
// back all at once when the arena ends, instead of one allocation per
// entity. An entity made here may be deleted as any other (a finder taking
// it out of its list): that ends its life and leaves its memory to the
// arena. Every entity made here must be gone or forgotten before the arena
// ends; the EntityList that owns the arena destroys its chain first.
class EntityArena {
public:
    EntityArena() = default;
    EntityArena(const EntityArena&) = delete;
    EntityArena& operator=(const EntityArena&) = delete;
    ~EntityArena();

    template <class T, class... Args>
    T* Make(Args&&... args)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t) && alignof(T) >= 2);
        T* e = new (Take(sizeof(T))) T(std::forward<Args>(args)...);
        e->next.bits_ |= EntityLink::kArenaMark;
        return e;
    }

    // Gives every chunk back; the entities made here must be gone already.
    void Release();

    // Takes every chunk of other over (its entities then live here, and go
    // when this arena does); other is left empty. This arena goes on filling
    // its own newest chunk.
    void Adopt(EntityArena& other);
    // Bytes taken from the system so far.
    std::size_t Reserved() const { return reserved_; }

private:
    void* Take(std::size_t size);

    struct Chunk;
    Chunk* chunks_ = nullptr;  // the newest; each links the one before
    unsigned char* at_ = nullptr;
    unsigned char* end_ = nullptr;
    std::size_t reserved_ = 0;
};

// An entity made in arena, or on the heap when there is none.
template <class T, class... Args>
T* MakeEntity(EntityArena* arena, Args&&... args)
{
    if (arena != nullptr)
        return arena->Make<T>(std::forward<Args>(args)...);
    return new T(std::forward<Args>(args)...);
}
