#pragma once

#include "framework/CView.h"

class CQvo1Doc;
class ImageBlock;

// Set by Edit Starting Point when its dialog ends with OK; the next left
// click clears it and, on a crosshair, makes that block the start block.
extern bool start_point_pick;

// The one view of the job: the table fitted to the window, zoomed, with the
// layout on it; clicks pick the start, link the path, zoom and edit blocks.
class CQvo1View : public CView {
public:
    void OnDraw(CDC* dc) override;
    void OnLButtonDown(unsigned flags, CPoint point) override;
    void OnRButtonDown(unsigned flags, CPoint point) override;

    CQvo1Doc* GetDocument() const;

private:
    void EditBlock(ImageBlock& block);
    void Redraw();
};
