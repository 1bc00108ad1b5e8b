#pragma once

#include "framework/CDC.h"
#include "framework/DcState.h"

// A device context over a GDI device context (an HDC, passed as void* so that
// this header stays free of <windows.h>). Every call is the GDI call of the
// same name with the same integers: GDI itself draws the figures the window
// system's way (right and bottom edges excluded, text by its top-left corner
// in the DC's own font, colour and background mode).
//
// Pens and brushes are the framework's plain descriptions; each colour is
// realised once as a GDI object and kept for the rest of the process, so a
// paint creates no GDI objects after the first. The HDC's own pen and brush
// are put back when the device context goes, so none of ours stays selected.
class GdiDC : public CDC {
public:
    GdiDC(void* hdc, int width, int height);
    ~GdiDC() override;
    GdiDC(const GdiDC&) = delete;
    GdiDC& operator=(const GdiDC&) = delete;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const char* text, int length) override;
    CPen* SelectObject(CPen* pen) override;
    CBrush* SelectObject(CBrush* brush) override;
    int SaveDC() override;
    bool RestoreDC(int savedDC) override;
    CRect GetClientRect() const override { return CRect{0, 0, width_, height_}; }

private:
    void ApplyPen();
    void ApplyBrush();

    void* hdc_;
    int width_;
    int height_;
    DcState state_;
    void* originalPen_ = nullptr;
    void* originalBrush_ = nullptr;
    // The GDI objects the HDC holds now (null: its own).
    void* appliedPen_ = nullptr;
    void* appliedBrush_ = nullptr;
};

// The number of distinct GDI pens and brushes made so far (tests).
int GdiObjectsMade();
