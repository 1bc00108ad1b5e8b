#pragma once

#include <memory>

#include "display/Canvas.h"
#include "framework/CDC.h"
#include "geometry/Point.h"

// The canvases of a paint. Drawing steps that change the transform or the
// colour push a copy of the top canvas and pop it again. After a paint the
// top canvas stays: its transform maps mouse positions back to the world.
class CCanvasStack {
public:
    // Starts a paint: one fresh canvas on dc with a y-up pixel mapping.
    void Begin(CDC* dc);
    // Both do nothing on an empty stack; Pop keeps the last canvas.
    void Push();
    void Pop();
    CCanvas* Top() { return top_.get(); }  // null before the first paint
    Point ClientSize() const { return clientSize_; }
    int Depth() const;
    // Back to the start-up state: no canvas, client size 0 (tests).
    void Clear();

    // Pass-throughs to the top canvas; nothing happens on an empty stack
    // (the two queries then give (0, 0)).
    void Rectangle(double x1, double y1, double x2, double y2);
    Point CurrentWorld() const;
    Point DeviceToWorld(double x, double y) const;
    void MoveTo(const Point& p);
    void Translate(const Point& p);

private:
    std::unique_ptr<CCanvas> top_;
    // Canvases popped earlier, chained through next, taken again by Push: a
    // paint pushes two for each block, and a fresh one each time would cost
    // an allocation.
    std::unique_ptr<CCanvas> spare_;
    Point clientSize_;
};

extern CCanvasStack theCanvasStack;

// Pushes on construction, pops on destruction, and puts the top canvas's own
// fill and colour back into the device context.
class CCanvasSaver {
public:
    explicit CCanvasSaver(CCanvasStack* stack);
    ~CCanvasSaver();
    CCanvasSaver(const CCanvasSaver&) = delete;
    CCanvasSaver& operator=(const CCanvasSaver&) = delete;

private:
    CCanvasStack* stack_;
};
