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
