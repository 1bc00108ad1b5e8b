// The import: reads a drawing, finds its crosshairs and appends one block
// per crosshair in exposure order.
#include "job/dxfin.h"

#include "dxf/DxfReader.h"
#include "geometry/EntityList.h"
#include "job/CrosshairIndex.h"
#include "job/GenericList.h"
#include "job/ImageBlock.h"
#include "job/NearestOrder.h"
#include "job/Qvo1Doc.h"

void ImportDxf(DxfReader& reader, CQvo1Doc& doc)
{
    // Each drawing is centred on its own crosshairs, not on those of the
    // drawings opened before it.
    doc.ResetExtents();

    GenericList* points = ListCreate(sizeof(Point), nullptr);
    ImageBlock templateBlock;
    EntityList entities;
    if (reader.IsOpen()) {
        while (Entity* e = reader.NextEntity(entities.arena))
            entities.Append(e);
    }
    if (points != nullptr) {
        FindCrosshairsIndexed(entities, points, doc);
        AppendInNearestOrder(points, Point(doc.min_x, doc.min_y), templateBlock, doc.layout);
    }
    reader.Close();
    ListDestroy(points);
}

void ImportDxf(const char* path, CQvo1Doc& doc)
{
    DxfReader reader(path);
    ImportDxf(reader, doc);
}
