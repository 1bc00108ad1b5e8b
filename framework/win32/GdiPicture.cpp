/*
 * Paints into 32-bit memory bitmaps whose pixels the program can read directly, and copies screen
 * areas into such bitmaps. GdiPicture keeps one bitmap and its DC for its lifetime: Paint draws on
 * it through a GdiDC and Pixels hands out a copy. CaptureWindow makes a bitmap for a single call
 * and frees it again.
 */
#include "framework/win32/GdiPicture.h"

#include "framework/win32/WindowsApi.h"

#include "framework/win32/GdiDC.h"

struct GdiPicture::Bitmap {
    int width = 0;
    int height = 0;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    std::uint32_t* bits = nullptr;  // top-down rows of 0x00RRGGBB
};

namespace {

HBITMAP MakeDib(HDC dc, int width, int height, std::uint32_t** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // Negative height asks for the row order RgbPicture uses, so Copy needs no flipping.
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = static_cast<std::uint32_t*>(pixels);
    return bitmap;
}

RgbPicture Copy(const std::uint32_t* bits, int width, int height)
{
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The top byte of such a pixel carries no colour, so it is cleared; otherwise equal colours
    // could compare as different.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = bits[i] & 0xffffff;
    return picture;
}

}  // namespace

GdiPicture::GdiPicture(int width, int height) : bitmap_(std::make_unique<Bitmap>())
{
    if (width <= 0 || height <= 0)
        return;
    Bitmap& b = *bitmap_;
    b.dc = CreateCompatibleDC(nullptr);
    if (!b.dc)
        return;
    b.bitmap = MakeDib(b.dc, width, height, &b.bits);
    if (!b.bitmap || !b.bits)
        return;
    b.previous = SelectObject(b.dc, b.bitmap);
    // The size is set only once the bitmap is in place. After an early return IsNull stays true,
    // and the destructor frees whatever was made.
    b.width = width;
    b.height = height;
    RECT all{0, 0, width, height};
    FillRect(b.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

GdiPicture::~GdiPicture()
{
    Bitmap& b = *bitmap_;
    // A bitmap must not be deleted while a DC holds it, so the previous one goes back first.
    if (b.previous)
        SelectObject(b.dc, b.previous);
    if (b.bitmap)
        DeleteObject(b.bitmap);
    if (b.dc)
        DeleteDC(b.dc);
}

bool GdiPicture::IsNull() const
{
    return bitmap_->width == 0;
}

void GdiPicture::Paint(const std::function<void(CDC&)>& draw)
{
    if (IsNull())
        return;
    {
        GdiDC dc(bitmap_->dc, bitmap_->width, bitmap_->height);
        draw(dc);
    }
    // GDI may still hold drawing calls in a batch; the flush makes them reach the bitmap's memory
    // before it is read.
    GdiFlush();
}

RgbPicture GdiPicture::Pixels() const
{
    if (IsNull())
        return {};
    GdiFlush();
    return Copy(bitmap_->bits, bitmap_->width, bitmap_->height);
}

RgbPicture CaptureWindow(void* window)
{
    HWND hwnd = static_cast<HWND>(window);
    RECT r{};
    if (!IsWindow(hwnd) || !GetWindowRect(hwnd, &r))
        return {};
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return {};
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    std::uint32_t* bits = nullptr;
    HBITMAP bitmap = MakeDib(memory, width, height, &bits);
    RgbPicture picture;
    if (bitmap && bits) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        // The source is the screen, so anything lying over the window is captured too.
        BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
        GdiFlush();
        picture = Copy(bits, width, height);
        SelectObject(memory, previous);
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}
