#pragma once

#include <cstdio>

#include "framework/CObject.h"
#include "geometry/Point.h"
#include "job/ImageBlock.h"

// The job's blocks in list (import) order, with a cursor, the start block
// and the exposure path through path_next/path_prev. Each block is an
// allocation of its own: the open command hands a whole list from one
// layout to another by its links, so no layout may keep its blocks' memory
// apart from them.
class LayoutType : public CObject {
public:
    LayoutType() = default;
    ~LayoutType() override;
    LayoutType(const LayoutType&) = delete;
    LayoutType& operator=(const LayoutType&) = delete;

    void RemoveAll();
    void Rewind();
    ImageBlock* GetCurrent();
    void MoveNext();
    int AppendBlock(const ImageBlock& source);
    int GetCount();
    ImageBlock* HitTest(const Point& p, double tolerance);
    void LinkTo(ImageBlock* target);
    void SetStart(ImageBlock* block);
    void ResetSequence();
    // Writes the whole job file; jobPath is the full path of the file.
    void WriteJob(const char* jobPath, std::FILE* stream);

    ImageBlock* first_block = nullptr;
    ImageBlock* last_block = nullptr;
    ImageBlock* current = nullptr;
    ImageBlock* start_block = nullptr;
    ImageBlock* anchor_block = nullptr;
};
