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
    delete[] cells;
    const int count = size1 * size2 * size3;
    cells = new char[count > 0 ? count : 1];
    if (count > 0)
        std::memcpy(cells, other.cells, count);
    SelectCell();
    return *this;
}

Plate::~Plate()
{
    delete[] cells;
}

void Plate::Init(int s1, int s2, int s3)
{
    size1 = s1;
    size2 = s2;
    size3 = s3;
    index1 = index2 = index3 = 0;
    delete[] cells;
    const int count = size1 * size2 * size3;
    cells = new char[count > 0 ? count : 1];
    std::memset(cells, '.', count > 0 ? count : 1);
    SelectCell();
}

void Plate::SelectCell()
{
    cell = cells + ((index1 * size2) + index2) * size3 + index3;
}
