#include "app/PathOrder.h"

#include <unordered_set>

#include "job/LayoutType.h"

namespace {
void Append(LayoutType& to, const ImageBlock& b)
{
    if (to.AppendBlock(b) == 0)
        to.last_block->plate = b.plate;
}
}  // namespace

int CopyInPathOrder(LayoutType& from, LayoutType& to)
{
    std::unordered_set<const ImageBlock*> onPath;
    // A path that comes back to a block it has visited is a ring: it ends there.
    for (ImageBlock* b = from.start_block; b && onPath.insert(b).second; b = b->path_next)
        Append(to, *b);
    int off = 0;
    for (ImageBlock* b = from.first_block; b; b = b->list_next) {
        if (onPath.count(b))
            continue;
        Append(to, *b);
        ++off;
    }
    to.ResetSequence();
    return off;
}
