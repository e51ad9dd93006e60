/*
 * Turns canvas calls into Gdi calls on one device context. Handle() copies the brush and pen
 * colours into that context each time it is called, so a handle kept across a colour change holds
 * the old colours until Handle() runs again.
 */
#include <lustrel/graphics/Graphics.h>

namespace lustrel {

TCanvas::TCanvas(TSurface* surface)
{
    FContext.Surface = surface;
}

HDC TCanvas::Handle()
{
    FContext.BrushColor = FBrush.Color();
    FContext.PenColor = FPen.Color();
    FContext.Font = &FFont;
    return &FContext;
}

TColor TCanvas::Pixels(int x, int y)
{
    return GdiGetPixel(Handle(), x, y);
}

void TCanvas::SetPixels(int x, int y, TColor color)
{
    GdiSetPixel(Handle(), x, y, color);
}

void TCanvas::MoveTo(int x, int y)
{
    FContext.PenPos = Point(x, y);
}

void TCanvas::LineTo(int x, int y)
{
    GdiLineTo(Handle(), x, y);
}

void TCanvas::FrameRect(const TRect& rect)
{
    GdiFrameRect(Handle(), rect);
}

void TCanvas::FillRect(const TRect& rect)
{
    GdiFillRect(Handle(), rect);
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic)
{
    if (graphic) graphic->Draw(this, x, y);
}

} // namespace lustrel
