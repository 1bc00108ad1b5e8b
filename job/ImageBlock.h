#pragma once

#include <cstdio>

#include "framework/CObject.h"
#include "geometry/Point.h"
#include "job/Plate.h"

// One exposure position: a crosshair's place and the machine parameters
// written for it.
class ImageBlock : public CObject {
public:
    ImageBlock();
    ~ImageBlock() override;
    ImageBlock(const ImageBlock&) = delete;
    ImageBlock& operator=(const ImageBlock&) = delete;

    void SetCenter(const Point& p) { center = p; }
    Point& GetCenter() { return center; }
    void CopyParameters(const ImageBlock& source);
    void WriteJobRecord(int blockNumber, std::FILE* stream);

    int marked;
    Point center;
    int vac_time;
    int exp_time;
    Point step;
    double x_size;
    double y_size;
    int no_x_steps;
    int no_y_steps;
    int sequence;  // 2 means Y, anything else X
    Plate plate;
    ImageBlock* list_prev;
    ImageBlock* list_next;
    ImageBlock* path_next;
    ImageBlock* path_prev;
};
