#pragma once

#include "framework/CView.h"

class CQvo1Doc;
class ImageBlock;

// Set by Edit Starting Point when its dialog ends with OK; the next left
// click clears it and, on a crosshair, makes that block the start block.
// Esc in the view clears it too.
extern bool start_point_pick;

// The status-bar text while a starting-point pick is armed.
extern const char* const kStartPickPrompt;

// The one view of the job: the table fitted to the window, zoomed, with the
// layout on it; clicks pick the start, link the path, zoom and edit blocks;
// the wheel zooms, the middle button pans, Home fits, + and - zoom about the
// middle of the view.
class CQvo1View : public CView {
public:
    void OnDraw(CDC* dc) override;
    void OnLButtonDown(unsigned flags, CPoint point) override;
    void OnLButtonDblClk(unsigned flags, CPoint point) override;
    void OnRButtonDown(unsigned flags, CPoint point) override;
    void OnMButtonDown(unsigned flags, CPoint point) override;
    void OnMButtonUp(unsigned flags, CPoint point) override;
    void OnMouseMove(unsigned flags, CPoint point) override;
    void OnMouseWheel(unsigned flags, int delta, CPoint point) override;
    bool OnKeyDown(unsigned key) override;
    ViewCursor Cursor() const override;

    CQvo1Doc* GetDocument() const;

    // The block a click at point means: the one within 1 drawing unit of the
    // drawing point under it, else the one whose drawn symbol holds it.
    ImageBlock* BlockAt(CPoint point);

private:
    void EditBlock(ImageBlock& block);
    void Redraw();
    void Zoom(double factor, double x, double y);
    void DisarmPick();

    bool panning_ = false;
    CPoint panFrom_;
    int wheelRest_ = 0;  // wheel movement short of a notch (fine-grained wheels)
};
