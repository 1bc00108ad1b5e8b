#include "job/LayoutType.h"

#include <cmath>
#include <new>

LayoutType::~LayoutType()
{
    RemoveAll();
}

void LayoutType::RemoveAll()
{
    ImageBlock* block = first_block;
    while (block != nullptr) {
        ImageBlock* following = block->list_next;
        delete block;
        block = following;
    }
    first_block = last_block = current = start_block = anchor_block = nullptr;
}

void LayoutType::Rewind()
{
    current = first_block;
}

ImageBlock* LayoutType::GetCurrent()
{
    return current;
}

void LayoutType::MoveNext()
{
    if (current != nullptr)
        current = current->list_next;
}

int LayoutType::AppendBlock(const ImageBlock& source)
{
    auto* block = new (std::nothrow) ImageBlock;
    if (block == nullptr)
        return 1;
    block->CopyParameters(source);
    block->list_prev = last_block;
    if (last_block != nullptr)
        last_block->list_next = block;
    else
        first_block = block;
    last_block = block;
    current = block;
    return 0;
}

int LayoutType::GetCount()
{
    int count = 0;
    for (Rewind(); GetCurrent() != nullptr; MoveNext())
        ++count;
    return count;
}

ImageBlock* LayoutType::HitTest(const Point& p, double tolerance)
{
    for (Rewind(); GetCurrent() != nullptr; MoveNext()) {
        const Point& c = current->center;
        if (std::fabs(c.x - p.x) <= tolerance && std::fabs(c.y - p.y) <= tolerance)
            return current;
    }
    return nullptr;
}

void LayoutType::LinkTo(ImageBlock* target)
{
    ImageBlock* anchor = anchor_block;
    anchor_block = nullptr;
    current = nullptr;

    if (target == nullptr || anchor != nullptr) {
        for (ImageBlock* b = first_block; b != nullptr; b = b->list_next)
            b->marked = 0;
        if (target == nullptr || target == start_block)
            return;
        if (anchor->path_next != nullptr)
            anchor->path_next->path_prev = nullptr;
        anchor->path_next = target;
        if (target->path_prev != nullptr)
            target->path_prev->path_next = nullptr;
        target->path_prev = anchor;
        return;
    }

    // First click: the target becomes the one marked anchor.
    for (ImageBlock* b = first_block; b != nullptr; b = b->list_next)
        b->marked = b == target ? 1 : 0;
    anchor_block = target;
}

void LayoutType::SetStart(ImageBlock* block)
{
    if (block != nullptr && block->path_prev != nullptr) {
        block->path_prev->path_next = nullptr;
        block->path_prev = nullptr;
    }
    start_block = block;
}

void LayoutType::ResetSequence()
{
    start_block = first_block;
    anchor_block = nullptr;
    for (Rewind(); GetCurrent() != nullptr; MoveNext()) {
        current->path_prev = current->list_prev;
        current->path_next = current->list_next;
    }
}
