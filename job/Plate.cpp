#include "job/Plate.h"

#include <cstring>

Plate::Plate(const Plate& other)
{
    *this = other;
}

Plate& Plate::operator=(const Plate& other)
{
    // Freeing first would lose the source's codes when it is this plate.
    if (this == &other)
        return *this;
    size1 = other.size1;
    size2 = other.size2;
    size3 = other.size3;
    index1 = other.index1;
    index2 = other.index2;
    index3 = other.index3;
    const int count = size1 * size2 * size3;
    cells = Room(count);
    if (count > 0)
        std::memcpy(cells, other.cells, count);
    SelectCell();
    return *this;
}

Plate::~Plate()
{
    if (cells != inline_)
        delete[] cells;
}

// Storage for count cells (at least one), the former storage given up.
char* Plate::Room(int count)
{
    if (cells != inline_)
        delete[] cells;
    if (count <= kInlineCells)
        return inline_;
    return new char[count];
}

void Plate::Init(int s1, int s2, int s3)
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

void Plate::SelectCell()
{
    cell = cells + ((index1 * size2) + index2) * size3 + index3;
}
