#include "display/LayoutDrawing.h"

#include "job/ImageBlock.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"

void DrawTable(double minX, double maxX, double minY, double maxY, CCanvasStack& stack)
{
    CCanvasSaver saver(&stack);
    CCanvas* top = stack.Top();
    if (!top)
        return;
    // The label first: the white table covers whatever of it reaches below
    // the table's top edge.
    top->MoveTo(minX, maxY + 5.0);
    top->Text("XY Table");
    top->SetColor(1.0, 1.0, 1.0);
    top->SetFill(1);
    top->Rectangle(minX, minY, maxX, maxY);
}

void DrawCrosshair(ImageBlock& block, CCanvasStack& stack)
{
    CCanvasSaver saver(&stack);
    CCanvas* top = stack.Top();
    if (!top)
        return;
    const Point& c = block.GetCenter();
    top->Translate(c.x, c.y);
    // Back to device pixels (y up) around the centre: every transform here
    // is made of scales and translations only.
    const double s = 1.0 / top->transform.m[0][0];
    top->Scale(s, s);
    if (block.marked)
        top->SetColor(1.0, 0.0, 0.0);
    top->MoveTo(0.0, 0.0);
    top->Circle(0.0, 0.0, 10.0, 0.0, 360.0);
    top->MoveTo(-13.0, 0.0);
    top->LineTo(13.0, 0.0);
    top->MoveTo(0.0, 13.0);
    top->LineTo(0.0, -13.0);
}

void DrawSequenceArrow(CCanvasStack& stack, const Point& target)
{
    CCanvasSaver saver(&stack);
    CCanvas* top = stack.Top();
    if (!top)
        return;
    const Point a = top->CurrentWorld();
    // Two blocks on one centre have no direction: no arrow. The target is
    // compared where it is drawn, since a, read back through the inverse,
    // may differ from the centre in its last bits.
    const Point targetDevice = top->transform.Apply(target.x, target.y);
    const bool sameCentre = targetDevice.x == top->pos_x && targetDevice.y == top->pos_y;
    top->SetColor(0.0, 1.0, 0.0);
    top->Translate(a.x, a.y);
    const Point t = target - a;
    if (sameCentre || (t.x == 0.0 && t.y == 0.0))
        return;
    const Point m = t * 0.5;
    const Point p(m.y, -m.x);
    const double k = 10.0 / ((m.x - m.y) * (m.x - m.y) + (m.y + m.x) * (m.y + m.x));
    const Point e1 = m + p * k;
    const Point e2 = m - p * k;
    const Point tip = t * 0.6;
    top->LineTo(t.x, t.y);
    top->MoveTo(tip.x, tip.y);
    top->LineTo(e1.x, e1.y);
    top->MoveTo(tip.x, tip.y);
    top->LineTo(e2.x, e2.y);
    top->MoveTo(t.x, t.y);
}

void DrawLayout(LayoutType& layout, CCanvasStack& stack)
{
    if (!stack.Top())
        return;
    ImageBlock* const cursor = layout.current;
    // A path from the start block visits each block at most once; one that
    // visits more blocks than the list holds has gone round a ring.
    const int blockCount = layout.GetCount();

    DrawTable(table_min_x, table_max_x, table_min_y, table_max_y, stack);
    stack.Translate(Point(global_offset_x, global_offset_y));

    int visited = 0;
    for (ImageBlock* b = layout.start_block; b;) {
        stack.MoveTo(b->GetCenter());
        ImageBlock* const n = b->path_next;
        if (n)
            DrawSequenceArrow(stack, n->GetCenter());
        ++visited;
        b = n;
        if (visited > blockCount) {
            layout.ResetSequence();
            return;
        }
    }

    CCanvas* top = stack.Top();
    layout.Rewind();
    while (ImageBlock* b = layout.GetCurrent()) {
        top->SetFill(b == layout.start_block ? 1 : 0);
        DrawCrosshair(*b, stack);
        stack.MoveTo(b->GetCenter());
        layout.MoveNext();
    }
    layout.current = cursor;
}
