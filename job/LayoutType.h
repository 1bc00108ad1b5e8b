#pragma once

#include <cstdio>

#include "framework/CObject.h"
#include "geometry/Point.h"
#include "job/ImageBlock.h"

struct BlockChunk;

// The job's blocks in list (import) order, with a cursor, the start block
// and the exposure path through path_next/path_prev. Blocks are made in
// chunks of a MiB, several thousand to one allocation; each chunk counts its
// living blocks and goes with the last of them. So a block's memory stays
// with the block wherever its list goes: the open command hands a whole list
// from one layout to another by its links.
class LayoutType : public CObject {
public:
    LayoutType() = default;
    ~LayoutType() override;
    LayoutType(const LayoutType&) = delete;
    LayoutType& operator=(const LayoutType&) = delete;

    void RemoveAll();
    // Inline: the job writer and the checks walk every block with them.
    void Rewind() { current = first_block; }
    ImageBlock* GetCurrent() { return current; }
    void MoveNext()
    {
        if (current != nullptr)
            current = current->list_next;
    }
    int AppendBlock(const ImageBlock& source);
    int GetCount();
    ImageBlock* HitTest(const Point& p, double tolerance);
    void LinkTo(ImageBlock* target);
    void SetStart(ImageBlock* block);
    // The path in list order, from the first block; gives the number of
    // blocks (as GetCount), found on the same walk.
    int ResetSequence();
    // Writes the whole job file; jobPath is the full path of the file.
    void WriteJob(const char* jobPath, std::FILE* stream);

    ImageBlock* first_block = nullptr;
    ImageBlock* last_block = nullptr;
    ImageBlock* current = nullptr;
    ImageBlock* start_block = nullptr;
    ImageBlock* anchor_block = nullptr;

private:
    // The chunk new blocks are made in; the layout holds one count of it.
    BlockChunk* filling_ = nullptr;
};
