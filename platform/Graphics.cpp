/*
 * Routes canvas pixel access through Handle, which refreshes the context's brush colour, pen
 * colour and font pointer on each call.
 */
#include "Graphics.h"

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
