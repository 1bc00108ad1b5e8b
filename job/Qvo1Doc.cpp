#include "job/Qvo1Doc.h"

#include "job/JobSettings.h"

void CQvo1Doc::ResetExtents()
{
    min_x = 9999.0;
    max_x = -9999.0;
    min_y = 9999.0;
    max_y = -9999.0;
}

void CenterOnTable(CQvo1Doc& doc)
{
    global_offset_x = (table_min_x + table_max_x) * 0.5 - (doc.min_x + doc.max_x) * 0.5;
    global_offset_y = (table_min_y + table_max_y) * 0.5 - (doc.min_y + doc.max_y) * 0.5;
}

void CQvo1Doc::WidenExtents(const Point& p)
{
    // Empty extents take their first point whole: widened from 9999 and
    // -9999, a drawing beyond them would keep one of those as its bound and
    // be centred off the table.
    if (min_x > max_x || min_y > max_y) {
        min_x = max_x = p.x;
        min_y = max_y = p.y;
        return;
    }
    if (p.x < min_x)
        min_x = p.x;
    if (p.x > max_x)
        max_x = p.x;
    if (p.y < min_y)
        min_y = p.y;
    if (p.y > max_y)
        max_y = p.y;
}
