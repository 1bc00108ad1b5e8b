#pragma once

// A three-dimensional grid of one-character control codes with a current
// cell. A block uses 1 x 1 x 16; cells 0..7 of the last dimension are the
// eight colour slots. Codes: '.' none, 'M' Mask, 'F' Film, 'S' Skip, 'P' Pause.
class Plate {
public:
    Plate() = default;
    Plate(const Plate& other);
    Plate& operator=(const Plate& other);
    virtual ~Plate();

    void Init(int s1, int s2, int s3);
    void SelectCell();

    int size1 = 0, size2 = 0, size3 = 0;
    int index1 = 0, index2 = 0, index3 = 0;
    char* cell = nullptr;
    char* cells = nullptr;

private:
    // A block's plate of sixteen codes lives here instead of in an
    // allocation of its own; larger grids are allocated.
    static constexpr int kInlineCells = 16;
    char* Room(int count);
    char inline_[kInlineCells] = {};
};
