#pragma once

#include <cstring>

// A three-dimensional grid of one-character control codes with a current
// cell. A block uses 1 x 1 x 16; cells 0..7 of the last dimension are the
// eight colour slots. Codes: '.' none, 'M' Mask, 'F' Film, 'S' Skip, 'P' Pause.
class Plate {
public:
    Plate() = default;
    Plate(const Plate& other);
    Plate& operator=(const Plate& other);
    virtual ~Plate();

    // Inline: every block's constructor calls them.
    void Init(int s1, int s2, int s3);
    void SelectCell() { cell = cells + ((index1 * size2) + index2) * size3 + index3; }
    // The codes lie in the plate itself, nothing allocated for them.
    bool CellsInline() const { return cells == inline_; }

    int size1 = 0, size2 = 0, size3 = 0;
    int index1 = 0, index2 = 0, index3 = 0;
    char* cell = nullptr;
    char* cells = nullptr;

private:
    // A block's plate of sixteen codes lives here instead of in an
    // allocation of its own; larger grids are allocated.
    static constexpr int kInlineCells = 16;
    // Storage for count cells (at least one), the former storage given up.
    char* Room(int count)
    {
        if (cells != inline_)
            delete[] cells;
        if (count <= kInlineCells)
            return inline_;
        return new char[count];
    }
    char inline_[kInlineCells] = {};
};

inline void Plate::Init(int s1, int s2, int s3)
{
    size1 = s1;
    size2 = s2;
    size3 = s3;
    index1 = index2 = index3 = 0;
    const int count = size1 * size2 * size3;
    cells = Room(count);
    std::memset(cells, '.', count > 0 ? count : 1);
    SelectCell();
}
